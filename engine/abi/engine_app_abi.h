/*
 * The C boundary between an embedder (the Windows view library, or the headless embedder of
 * the tests) and an application library (the agent with the toolkit linked in).
 *
 * Plain C only: each side links its own C++ runtime statically, so no C++ type, allocation
 * or exception may cross. Every string is UTF-8 and null-terminated. Both tables start with
 * their own size and the ABI version, so that either side can refuse a table it does not know
 * and a later version can append members without breaking an earlier peer.
 *
 * Order of events:
 *   1. the embedder loads the library and calls engine_app_bind with its services table;
 *      the runtime keeps the table and fills in the callbacks table;
 *   2. the embedder calls the entry, exported as ENGINE_APP_ENTRY_PREFIX followed by its name
 *      ("main" when the project names none), with the entry arguments;
 *   3. from then on the embedder calls the callbacks, always on its loop thread;
 *   4. shutdown is the last callback; the services table stays valid until it returns.
 */
#ifndef ENGINE_APP_ABI_H
#define ENGINE_APP_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Version 2 appends presentFrameDamage to the services table. Both sides still accept a peer
 * of version 1: its services table ends before that member (its size says so), and the
 * callbacks table is the same in both versions.
 */
#define ENGINE_APP_ABI_VERSION 2u
#define ENGINE_APP_ABI_OLDEST_VERSION 1u

/* C++ forbids a C-linkage function named main, so every entry carries this prefix. */
#define ENGINE_APP_ENTRY_PREFIX "engine_app_entry_"
#define ENGINE_APP_BIND_SYMBOL "engine_app_bind"

#if defined(_WIN32)
#define ENGINE_APP_EXPORT __declspec(dllexport)
#else
#define ENGINE_APP_EXPORT __attribute__((visibility("default")))
#endif

/* A frame in device pixels: BGRA, premultiplied alpha, top-down rows. */
typedef struct EngineFrame {
  int32_t width;
  int32_t height;
  int32_t strideBytes;
  const uint8_t* pixels;
} EngineFrame;

/* A rectangle of whole device pixels within a frame. */
typedef struct EngineRect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
} EngineRect;

/* Bytes that the embedder owns until release is called with the same blob. */
typedef struct EngineBlob {
  const uint8_t* data;
  uint64_t size;
  void* owner; /* for the embedder's release */
} EngineBlob;

typedef enum EngineCursor {
  ENGINE_CURSOR_ARROW = 0,
  ENGINE_CURSOR_HAND = 1,
  ENGINE_CURSOR_IBEAM = 2,
} EngineCursor;

typedef enum EngineLogLevel {
  ENGINE_LOG_INFO = 0,
  ENGINE_LOG_WARNING = 1,
  ENGINE_LOG_ERROR = 2,
} EngineLogLevel;

/*
 * A task handed to the loop. run is called exactly once: with ENGINE_TASK_RUN on the loop
 * thread, or with ENGINE_TASK_DISCARD (from any thread) when the loop ends before the task
 * ran, so that the task can free what it carries.
 */
typedef enum EngineTaskDisposition { ENGINE_TASK_RUN = 0, ENGINE_TASK_DISCARD = 1 } EngineTaskDisposition;
typedef void (*EngineTaskFunction)(void* data, EngineTaskDisposition disposition);

typedef struct EngineServices {
  uint32_t size; /* sizeof(EngineServices) as the embedder knows it */
  uint32_t version;
  void* context;

  /* The only service that may be called from any thread. */
  void (*postTask)(void* context, EngineTaskFunction run, void* data);
  /* Monotonic time in microseconds; virtual under the headless embedder. */
  int64_t (*nowMicros)(void* context);
  /* Asks for one wake callback at or after the given time; a later call replaces it. */
  void (*scheduleWake)(void* context, int64_t atMicros);
  /* Asks for one frame callback; several requests before it arrive coalesce. */
  void (*requestFrame)(void* context);
  /* Shows a rendered frame; the pixels need only stay valid for the duration of the call. */
  void (*presentFrame)(void* context, const EngineFrame* frame);

  /* Font bytes of a system face by family and weight (100..900). Returns 0 on success. */
  int32_t (*loadSystemFont)(void* context, const char* family, int32_t weight, int32_t italic, EngineBlob* out);
  void (*releaseBlob)(void* context, EngineBlob* blob);
  /* Absolute path of the assets directory, valid for the life of the services table. */
  const char* (*assetsPath)(void* context);

  /* Clipboard text: get returns a blob of UTF-8 bytes (release it); 0 on success. */
  int32_t (*getClipboardText)(void* context, EngineBlob* out);
  void (*setClipboardText)(void* context, const char* utf8);
  void (*setCursor)(void* context, EngineCursor cursor);
  void (*log)(void* context, EngineLogLevel level, const char* utf8);

  /* Version 2. Shows a frame of the same size as the last one presented, of which only the
   * given rectangles (within the frame, possibly overlapping) differ from it: the pixels are
   * the whole frame, and the embedder may copy and show only those rectangles. A frame of
   * another size is shown whole, as presentFrame does. */
  void (*presentFrameDamage)(void* context, const EngineFrame* frame, const EngineRect* rects, int32_t rectCount);
} EngineServices;

/* The size of a version 1 services table: everything before presentFrameDamage. */
#define ENGINE_SERVICES_V1_SIZE ((uint32_t)offsetof(EngineServices, presentFrameDamage))

typedef enum EnginePointerPhase {
  ENGINE_POINTER_MOVE = 0,
  ENGINE_POINTER_DOWN = 1,
  ENGINE_POINTER_UP = 2,
  ENGINE_POINTER_LEAVE = 3,
  ENGINE_POINTER_WHEEL = 4,
} EnginePointerPhase;

typedef enum EngineModifiers {
  ENGINE_MOD_SHIFT = 1,
  ENGINE_MOD_CONTROL = 2,
  ENGINE_MOD_ALT = 4,
} EngineModifiers;

/* Positions are in device pixels; the application divides by its scale. */
typedef struct EnginePointerEvent {
  EnginePointerPhase phase;
  int32_t button; /* 0 none, 1 primary, 2 secondary, 3 middle */
  int32_t clickCount; /* 2 for a double click, on DOWN */
  uint32_t modifiers;
  double x;
  double y;
  double wheelDeltaY; /* in lines, positive scrolls content down (wheel towards the user) */
} EnginePointerEvent;

/* Key codes: the values of Windows virtual keys, which both embedders produce. */
typedef struct EngineKeyEvent {
  int32_t keyCode;
  int32_t down; /* 1 press or repeat, 0 release */
  uint32_t modifiers;
} EngineKeyEvent;

typedef struct EngineAppCallbacks {
  uint32_t size;
  uint32_t version;
  void* context;

  void (*onWake)(void* context);
  /* A frame is wanted at this size (device pixels) and scale (device pixels per logical pixel). */
  void (*onFrame)(void* context, int32_t width, int32_t height, double scale);
  void (*onPointer)(void* context, const EnginePointerEvent* event);
  void (*onKey)(void* context, const EngineKeyEvent* event);
  void (*onText)(void* context, const char* utf8);
  void (*onFocus)(void* context, int32_t focused);
  void (*onFontsChanged)(void* context);
  void (*onShutdown)(void* context);
} EngineAppCallbacks;

/* Returns 0 when the services table is usable; callbacks must then be filled in. */
typedef int32_t (*EngineAppBindFunction)(const EngineServices* services, EngineAppCallbacks* callbacks);
/* Returns 0 on success. argv holds argc UTF-8 strings, or is null when argc is 0. */
typedef int32_t (*EngineAppEntryFunction)(int32_t argc, const char* const* argv);

#ifdef __cplusplus
}
#endif

#endif
