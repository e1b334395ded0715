# The two libraries that the first sound opens with dlopen, as the build machine has them: the
# soname of each, read from the library that its development link (libasound.so, libadplug.so)
# leads to, is the name the program opens; the package that holds that library, as dpkg names it,
# is what the packages recommend. Debian 12's names where the machine cannot tell.
#   kavo_audio_library(LINK SONAME PACKAGE PREFIX) sets PREFIX_soname and PREFIX_package.
function(kavo_audio_library link soname package prefix)
  find_library(development_link NAMES ${link} NO_CACHE)
  if(development_link)
    file(REAL_PATH ${development_link} library)
    if(CMAKE_READELF)
      execute_process(COMMAND ${CMAKE_READELF} -d ${library} OUTPUT_VARIABLE dynamic ERROR_QUIET)
      if(dynamic MATCHES "\\(SONAME\\)[^\n]*\\[([^]\n]+)\\]")
        set(soname ${CMAKE_MATCH_1})
      endif()
    endif()
    find_program(dpkg_query dpkg-query)
    if(dpkg_query)
      execute_process(COMMAND ${dpkg_query} -S ${library} OUTPUT_VARIABLE owner
                      RESULT_VARIABLE failed ERROR_QUIET)
      if(NOT failed AND owner MATCHES "^([^:, ]+)")
        set(package ${CMAKE_MATCH_1})
      endif()
    endif()
  endif()
  set(${prefix}_soname ${soname} PARENT_SCOPE)
  set(${prefix}_package ${package} PARENT_SCOPE)
endfunction()

kavo_audio_library(libasound.so libasound.so.2 libasound2 kavo_alsa)
kavo_audio_library(libadplug.so libadplug-2.3.3.so.0 libadplug-2.3.3-0 kavo_adplug)
set_source_files_properties(sound/alsa_output.cpp PROPERTIES
  COMPILE_DEFINITIONS "KAVO_ALSA_SONAME=\"${kavo_alsa_soname}\"")
set_source_files_properties(sound/opl_library.cpp PROPERTIES
  COMPILE_DEFINITIONS "KAVO_ADPLUG_SONAME=\"${kavo_adplug_soname}\"")
message(STATUS "Audio libraries: ${kavo_alsa_soname} (${kavo_alsa_package}), "
               "${kavo_adplug_soname} (${kavo_adplug_package})")
