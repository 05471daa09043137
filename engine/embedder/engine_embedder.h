/*
 * The C API of ui_engine.dll, which the host links against at load time.
 *
 * The host describes the application (a project), creates the engine from it, then a view
 * controller that takes the engine over and gives the host a child window to reparent into its
 * own top-level window. Everything here is called on the thread that runs the host's message
 * loop; the engine runs the application's tasks and timers on that thread too, through messages
 * to a window of its own.
 *
 * Plain C, no C++ type crosses: the library carries its own statically linked C++ runtime.
 * Not here: messaging channels and plugin registration, which nothing in this system uses.
 */
#ifndef ENGINE_EMBEDDER_H
#define ENGINE_EMBEDDER_H

#include <stdint.h>
#include <wchar.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(UI_ENGINE_BUILDING_DLL)
#define UI_ENGINE_API __declspec(dllexport)
#else
#define UI_ENGINE_API __declspec(dllimport)
#endif

typedef struct UiEngine UiEngine;
typedef struct UiEngineViewController UiEngineViewController;
typedef struct UiEngineView UiEngineView;

/*
 * What the engine runs. Relative paths resolve against the directory of the process's
 * executable, never the current directory. The engine copies what it keeps: every pointer here
 * need only stay valid for the duration of UiEngineCreate.
 */
typedef struct UiEngineProject {
  uint32_t size; /* sizeof(UiEngineProject) */
  const wchar_t* assetsPath;
  /* Accepted for the host's sake and otherwise unused: the engine needs no Unicode data file. */
  const wchar_t* icuDataPath;
  const wchar_t* applicationLibraryPath;
  /* UTF-8; an empty string selects the entry "main". */
  const char* entryPointName;
  int32_t entryPointArgumentCount;
  /* entryPointArgumentCount UTF-8 strings, or null when there are none. */
  const char* const* entryPointArguments;
  /* 0 selects the default for each; the engine defines none yet, so any other value is refused. */
  int32_t engineOptions[3];
} UiEngineProject;

/*
 * Loads the application library, binds the runtime to it and runs its entry. Returns null, with
 * one line on standard error, when the library or the entry is missing or fails.
 */
UI_ENGINE_API UiEngine* UiEngineCreate(const UiEngineProject* project);

/*
 * Creates the view (a child window, not yet visible to the user until its parent is) at a size
 * in physical pixels. Takes ownership of the engine in every case: on failure the engine is
 * destroyed and null is returned. A null engine gives a null controller.
 */
UI_ENGINE_API UiEngineViewController* UiEngineViewControllerCreate(int32_t width, int32_t height, UiEngine* engine);
/* Destroys the view and the engine (the application's shutdown runs first). Null is ignored. */
UI_ENGINE_API void UiEngineViewControllerDestroy(UiEngineViewController* controller);

UI_ENGINE_API UiEngine* UiEngineViewControllerGetEngine(UiEngineViewController* controller);
UI_ENGINE_API UiEngineView* UiEngineViewControllerGetView(UiEngineViewController* controller);
UI_ENGINE_API HWND UiEngineViewGetHwnd(UiEngineView* view);

/*
 * Lets the engine see a message of the top-level window first. Returns 1 when the engine handled
 * it, with the message's result in *result; 0 when the host should handle it as usual. The
 * engine follows WM_DPICHANGED here and leaves its handling (resizing the window) to the host.
 */
UI_ENGINE_API int32_t UiEngineViewControllerHandleTopLevelWindowProc(UiEngineViewController* controller, HWND window,
                                                                     UINT message, WPARAM wparam, LPARAM lparam,
                                                                     LRESULT* result);

/* Draws a new frame even if nothing in the application asked for one. */
UI_ENGINE_API void UiEngineViewControllerForceRedraw(UiEngineViewController* controller);

/*
 * Called exactly once, on the loop thread, after the next frame has been presented; a later
 * call replaces a callback that has not fired yet. Null clears it.
 */
typedef void (*UiEngineNextFrameCallback)(void* userData);
UI_ENGINE_API void UiEngineSetNextFrameCallback(UiEngine* engine, UiEngineNextFrameCallback callback, void* userData);

/* Drops every system face the engine or the application has cached, then redraws. */
UI_ENGINE_API void UiEngineReloadSystemFonts(UiEngine* engine);

/* The effective DPI of a monitor; 96 is 100 %. */
UI_ENGINE_API UINT UiEngineGetDpiForMonitor(HMONITOR monitor);

/*
 * Points the C runtime's standard output and error at the process's standard handles as they
 * stand now, so that the engine's diagnostics (and the application's) follow a console that the
 * host attached or allocated after the library was loaded.
 */
UI_ENGINE_API void UiEngineResyncOutputStreams(void);

#ifdef __cplusplus
}
#endif

#endif
