// Shared libraries opened when they are first needed (dlopen), so that the program's start-up
// links none of them, and their entry points bound by name.
#pragma once

#include <dlfcn.h>

#include <initializer_list>

namespace kavo {

// The first of the names that opens (each looked for as the dynamic linker does), or null.
void* openSharedLibrary(std::initializer_list<const char*> names);

// Binds entry to the library's symbol of that name; false when the library lacks it.
template <typename Function>
bool bindEntry(void* library, const char* name, Function& entry) {
  entry = reinterpret_cast<Function>(dlsym(library, name));
  return entry != nullptr;
}

}  // namespace kavo
