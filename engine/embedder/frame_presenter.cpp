#include <embedder/frame_presenter.h>

#include <base/win32/handles.h>

#include <algorithm>
#include <cstring>

namespace engine::embedder {

void FramePresenter::present(HWND window, const EngineFrame& frame, std::span<const EngineRect> damage) {
  if (frame.width <= 0 || frame.height <= 0 || !frame.pixels || frame.strideBytes < frame.width * 4) return;
  ++framesPresented_;
  const bool whole = damage.empty() || frame.width != frameWidth_ || frame.height != frameHeight_ || !shown_;
  frameWidth_ = frame.width;
  frameHeight_ = frame.height;
  // The damaged rectangles, clamped to the frame.
  const auto forEachChanged = [&](auto&& use) {
    for (const EngineRect& r : damage) {
      const LONG x0 = std::clamp(r.x, 0, frame.width), y0 = std::clamp(r.y, 0, frame.height);
      const LONG x1 = std::clamp(r.x + std::max(r.width, 0), static_cast<int>(x0), frame.width);
      const LONG y1 = std::clamp(r.y + std::max(r.height, 0), static_cast<int>(y0), frame.height);
      if (x0 < x1 && y0 < y1) use(RECT{x0, y0, x1, y1});
    }
  };
  if (frame.strideBytes % 4 == 0) {
    std::vector<std::uint8_t>().swap(copy_);
    shown_ = frame.pixels;
    shownStrideBytes_ = frame.strideBytes;
  } else if (copy_.empty() || whole) {
    // A DIB's rows are whole pixels apart: a frame with another stride is drawn from a copy,
    // which begins whole.
    copy_.resize(static_cast<std::size_t>(frame.width) * 4 * frame.height);
    keepRows(frame, RECT{0, 0, frame.width, frame.height});
  } else {
    forEachChanged([&](const RECT& r) { keepRows(frame, r); });
  }
  if (!window) return;
  // Painted on WM_PAINT: one blit however many frames came since the last one.
  if (whole) {
    InvalidateRect(window, nullptr, FALSE);
  } else {
    forEachChanged([&](const RECT& r) { InvalidateRect(window, &r, FALSE); });
  }
}

void FramePresenter::endFrameLoan() {
  if (!shown_ || !copy_.empty()) return;
  const EngineFrame lent{frameWidth_, frameHeight_, shownStrideBytes_, shown_};
  copy_.resize(static_cast<std::size_t>(frameWidth_) * 4 * frameHeight_);
  keepRows(lent, RECT{0, 0, frameWidth_, frameHeight_});
}

void FramePresenter::keepRows(const EngineFrame& frame, const RECT& area) {
  const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 4;
  for (LONG y = area.top; y < area.bottom; ++y) {
    std::memcpy(
        copy_.data() + y * rowBytes + static_cast<std::size_t>(area.left) * 4,
        frame.pixels + static_cast<std::size_t>(y) * frame.strideBytes + static_cast<std::size_t>(area.left) * 4,
        static_cast<std::size_t>(area.right - area.left) * 4);
  }
  shown_ = copy_.data();
  shownStrideBytes_ = static_cast<int>(rowBytes);
}

void FramePresenter::paint(HDC dc, const RECT& area, SIZE client) const {
  const LONG left = std::max<LONG>(area.left, 0), top = std::max<LONG>(area.top, 0);
  const LONG right = std::min<LONG>(area.right, frameWidth_), bottom = std::min<LONG>(area.bottom, frameHeight_);
  if (shown_ && left < right && top < bottom) {
    // The rows of the area as a DIB of their own: top-down, and read from its first row, which
    // means the same whichever way the system counts source rows. The DIB is as wide as a row's
    // stride, of which the frame is the left part.
    const LONG rows = bottom - top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = shownStrideBytes_ / 4;
    info.bmiHeader.biHeight = -rows;  // negative: rows are top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const std::uint8_t* first = shown_ + static_cast<std::size_t>(top) * shownStrideBytes_;
    // The alpha byte is ignored here, and the frames are opaque where the view shows them.
    SetDIBitsToDevice(dc, left, top, static_cast<DWORD>(right - left), static_cast<DWORD>(rows), left, 0, 0,
                      static_cast<UINT>(rows), first, &info, DIB_RGB_COLORS);
  }
  // While a resize waits for its frame, the uncovered strip is filled rather than left with
  // whatever was on screen.
  HBRUSH background = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  if (client.cx > frameWidth_) {
    RECT right{frameWidth_, 0, client.cx, client.cy};
    FillRect(dc, &right, background);
  }
  if (client.cy > frameHeight_) {
    RECT bottom{0, frameHeight_, frameWidth_ < client.cx ? frameWidth_ : client.cx, client.cy};
    FillRect(dc, &bottom, background);
  }
}

void FramePresenter::paintUpdateRegion(HWND window, SIZE client) const {
  // The rectangles of the update region, read before BeginPaint empties it: a frame that
  // changed a caret and a button copies those two, not the box around both.
  std::vector<RECT> rects;
  if (win32::UniqueRegion region{CreateRectRgn(0, 0, 0, 0)}) {
    if (GetUpdateRgn(window, region.get(), FALSE) == COMPLEXREGION) {
      const DWORD bytes = GetRegionData(region.get(), 0, nullptr);
      std::vector<std::uint8_t> data(bytes);
      auto* header = reinterpret_cast<RGNDATA*>(data.data());
      if (bytes >= sizeof(RGNDATAHEADER) && GetRegionData(region.get(), bytes, header) == bytes) {
        const auto* first = reinterpret_cast<const RECT*>(header->Buffer);
        rects.assign(first, first + header->rdh.nCount);
      }
    }
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (rects.empty()) rects.push_back(ps.rcPaint);
  for (const RECT& r : rects) paint(dc, r, client);
  EndPaint(window, &ps);
}

}  // namespace engine::embedder
