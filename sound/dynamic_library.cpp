/*
 * Tries the names in order; RTLD_NOW makes a library with unresolved functions fail here, not at a
 * later call.
 */
#include "sound/dynamic_library.h"

namespace kavo {

void* openSharedLibrary(std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL)) return library;
  return nullptr;
}

}  // namespace kavo
