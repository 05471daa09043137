/*
 * The controls of the fake ui_engine.dll, which the window contract tests put beside their
 * program in place of the real one: the C API of engine_embedder.h with an engine that draws
 * nothing, reports the messages it is told to as handled, counts what the host asked of it, and
 * draws a frame (calls the next-frame callback) only when the test says so.
 *
 * The test program links the real import library; these extra exports are found at run time.
 * Not part of any real program.
 */
#ifndef FAKE_ENGINE_CONTROL_H
#define FAKE_ENGINE_CONTROL_H

#include <stdint.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FakeEngineState {
  /* Set by the test. */
  int32_t failEngineCreation;
  int32_t failControllerCreation;
  UINT handledMessage; /* 0: none */
  LRESULT handledResult;
  UINT monitorDpi; /* 0: 96 */
  /* Counted by the fake. */
  int32_t enginesCreated;
  int32_t controllerCreations; /* calls, with or without an engine */
  int32_t controllersDestroyed;
  int32_t forcedRedraws;
  int32_t fontReloads;
  int32_t messagesSeen;
  int32_t viewWidth;
  int32_t viewHeight;
} FakeEngineState;

#define FAKE_ENGINE_STATE_SYMBOL "FakeEngineGetState"
#define FAKE_ENGINE_DRAW_FRAME_SYMBOL "FakeEngineDrawFrame"

/* The one state of the loaded fake, reset to zeros. */
typedef FakeEngineState* (*FakeEngineGetStateFunction)(void);
/* Calls the pending next-frame callback, once, as a drawn frame would. */
typedef void (*FakeEngineDrawFrameFunction)(void);

#ifdef __cplusplus
}
#endif

#endif
