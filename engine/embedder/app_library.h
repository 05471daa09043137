// AppLibrary: the application library, loaded by full path, with its bind function and the
// entry the project names. Not the binding itself (see EmbeddedEngine), only finding it.
#pragma once

#include <abi/engine_app_abi.h>

#include <windows.h>

#include <string>

namespace engine::embedder {

class AppLibrary {
 public:
  // Throws EmbedderError when the file is missing, cannot be loaded, or lacks the bind function
  // or the entry. entryName is the project's, "main" when empty.
  static AppLibrary load(const std::wstring& absolutePath, const std::string& entryName);

  EngineAppBindFunction bind() const { return bind_; }
  EngineAppEntryFunction entry() const { return entry_; }
  const std::string& entryName() const { return entryName_; }
  HMODULE module() const { return module_; }

 private:
  // Never freed: the runtime lets worker threads finish after the loop has gone (their results
  // are dropped), and unloading the library would take their code away under them. The process
  // ends soon after its view anyway; a later engine on the same library binds it afresh.
  HMODULE module_ = nullptr;
  EngineAppBindFunction bind_ = nullptr;
  EngineAppEntryFunction entry_ = nullptr;
  std::string entryName_;
};

// The last Win32 error as "error N: <system text>", for diagnostics.
std::string describeLastError();

}  // namespace engine::embedder
