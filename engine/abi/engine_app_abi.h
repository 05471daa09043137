/*
 * The C boundary between an embedder (the Windows view library, or the headless embedder of
 * the tests) and an application library (the agent with the toolkit linked in).
 *
 * Plain C only: each side links its own C++ runtime statically, so no C++ type, allocation
 * or exception may cross. Every string is UTF-8 and null-terminated.
 *
 * Both sides are built from one tree and ship together, so there is one version of this
 * boundary: each table starts with the version its side was built with, and each side refuses
 * a peer of any other. Every member of a table of the same version is there and set; nothing
 * is negotiated. A change to any layout here changes ENGINE_APP_ABI_VERSION, and the version
 * stays the first member of both tables, so that a peer of another build can still be told
 * apart and refused.
 *
 * Order of events:
 *   1. the embedder loads the library and calls engine_app_bind with its services table;
 *      the application writes its version into the callbacks table whatever it answers, and
 *      when the versions agree, keeps the services and fills in the callbacks;
 *   2. the embedder calls the entry, exported as ENGINE_APP_ENTRY_PREFIX followed by its name
 *      ("main" when the project names none), with the entry arguments;
 *   3. from then on the embedder calls the callbacks, always on its loop thread;
 *   4. shutdown is the last callback; the services table stays valid until it returns.
 */
#ifndef ENGINE_APP_ABI_H
#define ENGINE_APP_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ENGINE_APP_ABI_VERSION 8u

/* C++ forbids a C-linkage function named main, so every entry carries this prefix. */
#define ENGINE_APP_ENTRY_PREFIX "engine_app_entry_"
#define ENGINE_APP_BIND_SYMBOL "engine_app_bind"

#if defined(_WIN32)
#define ENGINE_APP_EXPORT __declspec(dllexport)
#else
#define ENGINE_APP_EXPORT __attribute__((visibility("default")))
#endif

/* Rows of a frame in device pixels: BGRA, premultiplied alpha, top-down, strideBytes apart, as
 * wide as the frame; the first is row firstRow of the frame. */
typedef struct EngineFrameRows {
  int32_t firstRow;
  int32_t rowCount;
  int32_t strideBytes;
  const uint8_t* pixels;
} EngineFrameRows;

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
  uint32_t version; /* ENGINE_APP_ABI_VERSION as the embedder was built with it */
  void* context;

  /* The only service that may be called from any thread. */
  void (*postTask)(void* context, EngineTaskFunction run, void* data);
  /* Monotonic time in microseconds; virtual under the headless embedder. */
  int64_t (*nowMicros)(void* context);
  /* Asks for one wake callback at or after the given time; a later call replaces it. */
  void (*scheduleWake)(void* context, int64_t atMicros);
  /* Asks for one frame callback; several requests before it arrive coalesce. */
  void (*requestFrame)(void* context);
  /* Shows the rectangles (within the rows) of a frame of this size (device pixels) at once; the
   * pixels are valid for the call only. Within one onFrame (or onRepaint) it may be called
   * several times, each time with other rows: what a frame presents is all that differs from
   * the frame before it, or, at another size than that one, covers all of it. The application
   * paints a frame a few rows at a time, so that neither side holds a whole frame beside what
   * the system keeps on screen. */
  void (*presentFrame)(void* context, int32_t width, int32_t height, const EngineFrameRows* rows,
                       const EngineRect* rects, int32_t rectCount);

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

  /* What changed in the accessibility tree since the last update (the whole tree in the first
   * one after each request); everything in it is valid for the call only. */
  void (*updateAccessibility)(void* context, const struct EngineAccessibilityUpdate* update);

  /* Fills in the system's settings as they are now; returns 0 on success. */
  int32_t (*systemSettings)(void* context, struct EngineSystemSettings* out);
  /* The caret of the focused text field, in device pixels of the view (the line's height, the
   * caret's width), each time it moves; null when no field has the focus. */
  void (*setTextInputCaret)(void* context, const EngineRect* caret);
} EngineServices;

/*
 * The colours of the system's palette that a contrast theme sets, as 0xAARRGGBB (opaque).
 * They are meant to be used together, each for its purpose: text on the window, selected text
 * on its highlight, button text on button faces, disabled text, links.
 */
typedef enum EngineSystemColor {
  ENGINE_SYSTEM_COLOR_WINDOW = 0,      /* background of content */
  ENGINE_SYSTEM_COLOR_WINDOW_TEXT = 1, /* text and borders on it */
  ENGINE_SYSTEM_COLOR_HIGHLIGHT = 2,   /* selection, focus */
  ENGINE_SYSTEM_COLOR_HIGHLIGHT_TEXT = 3,
  ENGINE_SYSTEM_COLOR_BUTTON_FACE = 4,
  ENGINE_SYSTEM_COLOR_BUTTON_TEXT = 5,
  ENGINE_SYSTEM_COLOR_GRAY_TEXT = 6, /* disabled */
  ENGINE_SYSTEM_COLOR_HOT_LIGHT = 7, /* hyperlinks, hovered */
  ENGINE_SYSTEM_COLOR_COUNT = 8,
} EngineSystemColor;

typedef struct EngineSystemSettings {
  int32_t highContrast; /* 1 while a contrast theme is on: draw with colors only */
  uint32_t colors[ENGINE_SYSTEM_COLOR_COUNT];
  /* The caret's half period: shown this long, then hidden as long; 0 for a caret that does not
   * blink. */
  int32_t caretBlinkMillis;
  int32_t caretWidth; /* in pixels at 96 DPI, so that it grows with the scale */
} EngineSystemSettings;

/*
 * Accessibility. Every node has an identity that stays the same while the control it stands
 * for stays on screen, and is never given to another node; 0 is no node. Children are listed in
 * reading order. Bounds are in device pixels of the view.
 */
typedef enum EngineAccessibilityRole {
  ENGINE_A11Y_ROLE_GROUP = 0,
  ENGINE_A11Y_ROLE_TEXT = 1,
  ENGINE_A11Y_ROLE_BUTTON = 2,
  ENGINE_A11Y_ROLE_CHECK_BOX = 3,
  ENGINE_A11Y_ROLE_TEXT_FIELD = 4,
  ENGINE_A11Y_ROLE_IMAGE = 5,
  ENGINE_A11Y_ROLE_SCROLL_VIEW = 6,
  ENGINE_A11Y_ROLE_LIST_ITEM = 7,
  ENGINE_A11Y_ROLE_LIST = 8,
  ENGINE_A11Y_ROLE_MENU = 9,
  ENGINE_A11Y_ROLE_MENU_ITEM = 10,
} EngineAccessibilityRole;

typedef enum EngineAccessibilityState {
  ENGINE_A11Y_ENABLED = 1u << 0,
  ENGINE_A11Y_FOCUSED = 1u << 1,
  ENGINE_A11Y_FOCUSABLE = 1u << 2,
  ENGINE_A11Y_CHECKABLE = 1u << 3,
  ENGINE_A11Y_CHECKED = 1u << 4,
  ENGINE_A11Y_PASSWORD = 1u << 5, /* the value is never sent */
  ENGINE_A11Y_READ_ONLY = 1u << 6,
  ENGINE_A11Y_OFFSCREEN = 1u << 7,
  ENGINE_A11Y_LIVE_REGION = 1u << 8, /* changes are announced, politely */
} EngineAccessibilityState;

typedef struct EngineAccessibilityNode {
  uint64_t id;
  int32_t role;    /* EngineAccessibilityRole */
  uint32_t states; /* EngineAccessibilityState bits */
  const char* name;
  const char* value;
  const char* description;
  double x, y, width, height;
  /* Scroll views: position, its greatest value and the visible extent, in device pixels. */
  double scrollOffset, scrollMax, scrollViewport;
  const uint64_t* children;
  int32_t childCount;
} EngineAccessibilityNode;

/* What else is known of the node of the same index in the update's nodes. */
typedef struct EngineAccessibilityDetail {
  const char* automationId; /* unique in the tree, the same in every run */
  int32_t headingLevel;     /* 1 to 9; 0 when not a heading */
  int32_t positionInSet;    /* 1-based among the items of its list or menu; 0 outside one */
  int32_t sizeOfSet;
  uint64_t describedBy; /* the node whose text explains this one; 0 for none */
  /* Fields: the text as shown (bullets for a password, never its characters), the selection in
   * code points (anchor where it started, caret where it ends), the caret's x before each code
   * point and after the last (textStopCount is one more than the code points) and the line's
   * top and height, in device pixels of the view. text is null for anything else. */
  const char* text;
  int32_t selectionAnchor;
  int32_t selectionCaret;
  const double* textStops;
  int32_t textStopCount;
  double lineY, lineHeight;
} EngineAccessibilityDetail;

typedef struct EngineAccessibilityUpdate {
  uint64_t rootId;                      /* the node that stands for the whole view */
  uint64_t focusedId;                   /* 0 when nothing has focus */
  int32_t whole;                        /* 1: these are all the nodes there are; forget every other */
  const EngineAccessibilityNode* nodes; /* new and changed nodes */
  int32_t nodeCount;
  const uint64_t* removed;
  int32_t removedCount;
  const EngineAccessibilityDetail* details; /* nodeCount entries, one for each of nodes */
  const char* const* announcements;         /* said politely, in order */
  int32_t announcementCount;
} EngineAccessibilityUpdate;

typedef enum EngineAccessibilityAction {
  ENGINE_A11Y_ACTION_INVOKE = 0,   /* press; for what can be checked, toggle */
  ENGINE_A11Y_ACTION_SET_TEXT = 1, /* replace a field's text with the action's text */
  ENGINE_A11Y_ACTION_FOCUS = 2,
  ENGINE_A11Y_ACTION_SCROLL_INTO_VIEW = 3,
  ENGINE_A11Y_ACTION_SCROLL_TO = 4, /* move a scroll view to the action's number (device pixels) */
  /* Select a field's text; the action's text is the anchor and the caret in code points, in
   * decimal, separated by a space ("0 4"). */
  ENGINE_A11Y_ACTION_SELECT_TEXT = 5,
  /* Scroll a scroll view by one of its own steps; the action's number is an EngineScrollStep.
   * How far a step goes is the toolkit's: the same as an arrow key or Page Down there. */
  ENGINE_A11Y_ACTION_SCROLL_STEP = 6,
} EngineAccessibilityAction;

typedef enum EngineScrollStep {
  ENGINE_SCROLL_LARGE_DECREMENT = -2, /* a page back */
  ENGINE_SCROLL_SMALL_DECREMENT = -1, /* a line back */
  ENGINE_SCROLL_SMALL_INCREMENT = 1,
  ENGINE_SCROLL_LARGE_INCREMENT = 2,
} EngineScrollStep;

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

/* What moves the pointer. A finger or a pen that drags pans what is under it. */
typedef enum EnginePointerKind {
  ENGINE_POINTER_KIND_MOUSE = 0,
  ENGINE_POINTER_KIND_TOUCH = 1,
  ENGINE_POINTER_KIND_PEN = 2,
} EnginePointerKind;

/* Positions are in device pixels; the application divides by its scale. */
typedef struct EnginePointerEvent {
  EnginePointerPhase phase;
  int32_t button;     /* 0 none, 1 primary, 2 secondary, 3 middle */
  int32_t clickCount; /* 2 for a double click, on DOWN */
  uint32_t modifiers;
  double x;
  double y;
  double wheelDeltaY; /* in lines, positive scrolls content down (wheel towards the user) */
  int32_t kind;       /* EnginePointerKind */
} EnginePointerEvent;

/* EngineKeyEvent.down: a key held long enough that the keyboard repeats it. */
#define ENGINE_KEY_REPEAT 2

/* Key codes: the values of Windows virtual keys, which both embedders produce. */
typedef struct EngineKeyEvent {
  int32_t keyCode;
  int32_t down; /* 1 press, ENGINE_KEY_REPEAT an auto-repeat of a key held, 0 release */
  uint32_t modifiers;
} EngineKeyEvent;

typedef struct EngineAppCallbacks {
  uint32_t version; /* ENGINE_APP_ABI_VERSION as the application was built with it */
  void* context;

  void (*onWake)(void* context);
  /* A frame is wanted at this size (device pixels) and scale (device pixels per logical pixel). */
  void (*onFrame)(void* context, int32_t width, int32_t height, double scale);
  /* What the view showed within these rectangles (device pixels) was lost (uncovered, restored,
   * captured): present them again before returning, as the last frame showed them. An
   * application with no frame at the view's size yet asks for one instead. */
  void (*onRepaint)(void* context, const EngineRect* rects, int32_t rectCount);
  void (*onPointer)(void* context, const EnginePointerEvent* event);
  void (*onKey)(void* context, const EngineKeyEvent* event);
  void (*onText)(void* context, const char* utf8);
  void (*onFocus)(void* context, int32_t focused);
  void (*onFontsChanged)(void* context);
  void (*onShutdown)(void* context);

  /* An assistive client wants the tree: send it whole at the next frame, then what changes,
   * until the end. Asking again sends it whole again. */
  void (*onAccessibilityRequest)(void* context);
  /* Acts on a node; returns 0 when the node exists and supports the action (its effects show in
   * the following updates). utf8 is the text of SET_TEXT and SELECT_TEXT, otherwise null;
   * number is the offset of SCROLL_TO or the step of SCROLL_STEP, otherwise 0. */
  int32_t (*onAccessibilityAction)(void* context, uint64_t nodeId, int32_t action, const char* utf8, double number);

  /* The system's settings changed (a contrast theme switched on or off, a colour, the caret's
   * blink time or width): read them again. */
  void (*onSystemSettingsChanged)(void* context);
} EngineAppCallbacks;

/* Writes the application's version into callbacks->version, whatever it answers; returns 0 only
 * when the services table is of that same version, and has then filled in the callbacks. */
typedef int32_t (*EngineAppBindFunction)(const EngineServices* services, EngineAppCallbacks* callbacks);
/* Returns 0 on success. argv holds argc UTF-8 strings, or is null when argc is 0. */
typedef int32_t (*EngineAppEntryFunction)(int32_t argc, const char* const* argv);

#ifdef __cplusplus
}
#endif

#endif
