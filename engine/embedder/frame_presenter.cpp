#include <embedder/frame_presenter.h>

#include <base/win32/handles.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace engine::embedder {

namespace {

// Copies the rows' part within the rectangle to the device context. The rows are a DIB of their
// own, top-down and read from their first row, which means the same whichever way the system
// counts source rows.
void blit(HDC dc, int width, const EngineFrameRows& rows, const RECT& r) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = rows.strideBytes / 4;
  info.bmiHeader.biHeight = -(r.bottom - r.top);  // negative: rows are top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const std::uint8_t* first = rows.pixels + static_cast<std::size_t>(r.top - rows.firstRow) * rows.strideBytes;
  // The alpha byte is ignored here, and the frames are opaque where the view shows them.
  SetDIBitsToDevice(dc, r.left, r.top, static_cast<DWORD>(std::min<LONG>(r.right, width) - r.left),
                    static_cast<DWORD>(r.bottom - r.top), r.left, 0, 0, static_cast<UINT>(r.bottom - r.top), first,
                    &info, DIB_RGB_COLORS);
}

}  // namespace

void FramePresenter::present(HWND window, int width, int height, const EngineFrameRows& rows,
                             std::span<const EngineRect> rects) {
  if (width <= 0 || height <= 0 || !rows.pixels || rows.strideBytes < width * 4 || rows.strideBytes % 4 != 0) return;
  ++bandsPresented_;
  frameWidth_ = width;
  frameHeight_ = height;
  std::optional<win32::WindowDc> own;
  if (!paintDc_) own.emplace(window);
  HDC dc = paintDc_ ? paintDc_ : own->get();
  if (!dc) return;
  const int firstRow = std::clamp(rows.firstRow, 0, height);
  const int endRow = std::clamp(rows.firstRow + std::max(rows.rowCount, 0), firstRow, height);
  for (const EngineRect& r : rects) {
    const LONG x0 = std::clamp(r.x, 0, width), y0 = std::clamp(r.y, firstRow, endRow);
    const LONG x1 = std::clamp(r.x + std::max(r.width, 0), static_cast<int>(x0), width);
    const LONG y1 = std::clamp(r.y + std::max(r.height, 0), static_cast<int>(y0), endRow);
    if (x0 >= x1 || y0 >= y1) continue;
    blit(dc, width, rows, RECT{x0, y0, x1, y1});
    presentedArea_ += static_cast<long long>(x1 - x0) * (y1 - y0);
  }
}

void FramePresenter::repaintInto(HDC dc, std::span<const RECT> rects, const Repaint& repaint) {
  lost_.clear();
  for (const RECT& r : rects) {
    const LONG x0 = std::max<LONG>(r.left, 0), y0 = std::max<LONG>(r.top, 0);
    const LONG x1 = std::min<LONG>(r.right, frameWidth_), y1 = std::min<LONG>(r.bottom, frameHeight_);
    if (x0 < x1 && y0 < y1) lost_.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  if (lost_.empty() || !repaint) return;
  paintDc_ = dc;
  repaint(lost_);
  paintDc_ = nullptr;
}

void FramePresenter::fillUncovered(HDC dc, SIZE client) const {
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

void FramePresenter::paintUpdateRegion(HWND window, SIZE client, const Repaint& repaint) {
  // The rectangles of the update region, read before BeginPaint empties it: a view uncovered
  // at two corners is painted again at those two, not in the box around both.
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
  if (dc) {
    if (rects.empty() && ps.rcPaint.left < ps.rcPaint.right && ps.rcPaint.top < ps.rcPaint.bottom) {
      rects.push_back(ps.rcPaint);
    }
    // A whole frame presented just now is what the system lost, and more.
    if (presentedArea_ < static_cast<long long>(frameWidth_) * frameHeight_) repaintInto(dc, rects, repaint);
    fillUncovered(dc, client);
  }
  EndPaint(window, &ps);
}

void FramePresenter::printClient(HDC dc, SIZE client, const Repaint& repaint) {
  if (!dc) return;
  const RECT all{0, 0, frameWidth_, frameHeight_};
  repaintInto(dc, {&all, 1}, repaint);
  fillUncovered(dc, client);
}

}  // namespace engine::embedder
