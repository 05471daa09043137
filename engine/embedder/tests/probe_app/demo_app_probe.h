/*
 * What the demonstration application has received, for the window tests: they run it in a real
 * window through the engine and read this back through one extra export, since input that
 * reached the application leaves no other trace a test can read without text rendering.
 * Not part of any real application.
 */
#ifndef DEMO_APP_PROBE_H
#define DEMO_APP_PROBE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DEMO_APP_PROBE_SYMBOL "demo_app_probe"

typedef struct DemoAppProbe {
  uint32_t size; /* sizeof(DemoAppProbe), set by the caller */
  int32_t framesPainted;
  int32_t lastFrameWidth;
  int32_t lastFrameHeight;
  double lastFrameScale;
  int32_t buttonClicks; /* presses released over the button */
  int32_t pointerUps;
  int32_t delayedClicks; /* clicks whose action has waited out its pause */
  int32_t lastClickCount;
  int32_t pointerLeaves;
  double wheelLines;
  int32_t lastKeyCode;
  int32_t focused;
  int32_t fontsChanged;
  int32_t cursor; /* the EngineCursor last asked for */
  int32_t argumentCount;
  uint32_t entryThreadId;   /* the thread that ran the entry */
  uint32_t workerThreadId;  /* a thread the application started, which posted back */
  uint32_t resumedThreadId; /* where the work's result arrived */
  uint32_t timerThreadId;   /* where a timer fired */
  char text[256];           /* the text field's content, UTF-8 */
  char assetsPath[512];
} DemoAppProbe;

/* Returns 0 and fills *probe while the application runs; 1 otherwise. */
typedef int32_t (*DemoAppProbeFunction)(DemoAppProbe* probe);

#ifdef __cplusplus
}
#endif

#endif
