// An application library of another ABI version than the engine's, as a library from another
// build would be: its bind says its version (OTHER_ABI_VERSION) and answers as such a library
// might, refusing or, carelessly, accepting. The engine must call nothing else of it: its entry
// and its callbacks would end the test if they ran.
#include <abi/engine_app_abi.h>

#include <cstdlib>

extern "C" ENGINE_APP_EXPORT int32_t engine_app_bind(const EngineServices*, EngineAppCallbacks* callbacks) {
  callbacks->version = OTHER_ABI_VERSION;
  callbacks->onShutdown = [](void*) { std::abort(); };
  return OTHER_ABI_ANSWER;
}

extern "C" ENGINE_APP_EXPORT int32_t engine_app_entry_main(int32_t, const char* const*) { std::abort(); }
