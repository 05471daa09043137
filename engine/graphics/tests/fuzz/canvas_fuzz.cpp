// The canvas: shapes, strokes, lines, shadows, masks and images, under clips, translations,
// opacity and a device scale, with any geometry at all (huge, tiny, negative, infinite, not a
// number). Properties:
// - nothing is written outside the clip the frame started with: the surface has a frame of
//   pixels around it that must stay untouched (and ASan watches the buffer's own ends);
// - while a paint record is kept, every pixel a call changes lies within the bounds it recorded
//   (a partial repaint relies on that), and a record-only pass changes no pixel at all.
#include <base/testing/fuzz_check.h>
#include <graphics/canvas.h>
#include <graphics/paint_record.h>
#include <graphics/surface.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using namespace engine::gfx;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::uint32_t kUntouched = 0x5A3C1E0F;
constexpr int kFrame = 6;

// CANVAS_FUZZ_TRACE=1 prints each call and its numbers, to read a failing input.
bool tracing() {
  static const bool on = std::getenv("CANVAS_FUZZ_TRACE") != nullptr;
  return on;
}

float traced(float v) {
  if (tracing()) std::fprintf(stderr, " %a", v);
  return v;
}

float anyFloat(FuzzedDataProvider& input) {
  static constexpr float kUsual[] = {0,          0.5f,         1,    2.5f,  -1,    7,      16,    -3.25f,
                                     40,         1e-30f,       1e6f, -1e6f, 1e30f, -1e30f, 3e38f, -3e38f,
                                     16777216.f, 2147483648.f, kInf, -kInf, kNaN,  0.49f,  1e-7f, -0.f};
  return traced(input.ConsumeBool() ? input.PickValueInArray(kUsual) : input.ConsumeFloatingPoint<float>());
}

Rect anyRect(FuzzedDataProvider& input) { return {anyFloat(input), anyFloat(input), anyFloat(input), anyFloat(input)}; }
Point anyPoint(FuzzedDataProvider& input) { return {anyFloat(input), anyFloat(input)}; }
Color anyColor(FuzzedDataProvider& input) { return Color(input.ConsumeIntegral<std::uint32_t>()); }

// The device scale comes from the embedder (a monitor's DPI / 96): positive and finite, but any
// such value, from a tenth to far beyond any monitor.
float anyScale(FuzzedDataProvider& input) {
  static constexpr float kUsual[] = {1, 1.25f, 1.5f, 1.75f, 2, 2.5f, 3, 0.5f};
  return input.ConsumeBool() ? input.PickValueInArray(kUsual) : input.ConsumeFloatingPointInRange(0.1f, 64.f);
}

// One frame on a surface with a border that the canvas's clip leaves out.
struct Frame {
  Frame(int width, int height, float scale) : surface(width + 2 * kFrame, height + 2 * kFrame), canvas(surface, scale) {
    std::fill(surface.data(), surface.data() + surface.width() * surface.height(), kUntouched);
    canvas.reset(scale, PixelRect{kFrame, kFrame, kFrame + width, kFrame + height});
  }
  Surface surface;
  Canvas canvas;
};

// Every pixel the call changed lies within the bounds of what it recorded.
void checkRecorded(const std::vector<std::uint32_t>& before, const Surface& after, const PaintRecord& record,
                   std::size_t opsBefore, bool rasterise) {
  const auto ops = record.ops();
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) {
      if (before[static_cast<std::size_t>(y) * after.width() + x] == after.pixel(x, y)) continue;
      FUZZ_CHECK(rasterise);
      bool covered = false;
      for (std::size_t i = opsBefore; i < ops.size(); ++i) {
        const PixelRect& b = ops[i].bounds;
        covered = covered || (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1);
      }
      if (!covered) std::fprintf(stderr, "pixel (%d, %d) changed outside the recorded bounds\n", x, y);
      FUZZ_CHECK(covered);
    }
  }
}

void drawOne(Canvas& canvas, FuzzedDataProvider& input, const PixelRect& region, std::vector<std::uint8_t>& maskBytes,
             Surface& image) {
  const int op = input.ConsumeIntegralInRange(0, 15);
  if (tracing())
    std::fprintf(stderr, "\ncall %d (scale %a, clip %g %g %g %g):", op, canvas.deviceScale(), canvas.deviceClip().x,
                 canvas.deviceClip().y, canvas.deviceClip().width, canvas.deviceClip().height);
  switch (op) {
    case 0:
      canvas.save();
      break;
    case 1:
      canvas.restore();
      break;
    case 2:
      canvas.translate(anyFloat(input), anyFloat(input));
      break;
    case 3:
      canvas.clipRect(anyRect(input));
      break;
    case 4:
      canvas.setOpacity(anyFloat(input));
      break;
    case 5:
      canvas.clear(anyColor(input));
      break;
    case 6:
      canvas.fillRect(anyRect(input), anyColor(input));
      break;
    case 7:
      canvas.fillRoundedRect(anyRect(input), anyFloat(input), anyColor(input));
      break;
    case 8:
      canvas.strokeRoundedRect(anyRect(input), anyFloat(input), anyFloat(input), anyColor(input));
      break;
    case 9:
      canvas.fillCircle(anyPoint(input), anyFloat(input), anyColor(input));
      break;
    case 10:
      canvas.strokeCircle(anyPoint(input), anyFloat(input), anyFloat(input), anyColor(input));
      break;
    case 11:
      canvas.drawLine(anyPoint(input), anyPoint(input), anyFloat(input), anyColor(input));
      break;
    case 12: {
      const Rect rect = anyRect(input);
      const float radius = anyFloat(input), blur = anyFloat(input);
      const Point offset = anyPoint(input);
      const Color color = anyColor(input);
      canvas.drawShadow(rect, radius, blur, offset, color,
                        input.ConsumeBool() ? ShadowCaster::Any : ShadowCaster::OpaqueDrawnNext);
      break;
    }
    case 13: {
      const int width = input.ConsumeIntegralInRange(0, 24), height = input.ConsumeIntegralInRange(0, 24);
      const int stride = width + input.ConsumeIntegralInRange(0, 3);
      // A block of exactly the mask's size, so that a read past its end is seen.
      maskBytes.assign(static_cast<std::size_t>(stride) * height, 0);
      for (std::uint8_t& b : maskBytes) b = input.ConsumeIntegral<std::uint8_t>();
      maskBytes.shrink_to_fit();
      const int x = input.ConsumeBool() ? input.ConsumeIntegralInRange(-30, 80) : input.ConsumeIntegral<int>();
      const int y = input.ConsumeBool() ? input.ConsumeIntegralInRange(-30, 80) : input.ConsumeIntegral<int>();
      canvas.drawMask({maskBytes.data(), width, height, stride, input.ConsumeIntegral<std::uint64_t>()}, x, y,
                      anyColor(input));
      break;
    }
    case 14:
      canvas.drawImage(image, anyRect(input));
      break;
    case 15: {  // a partial repaint: the next frame's clip is some part of the region, or none of it
      auto within = [&](int from, int to) { return input.ConsumeIntegralInRange(from, to); };
      canvas.reset(anyScale(input), PixelRect{within(region.x0, region.x1), within(region.y0, region.y1),
                                              within(region.x0, region.x1), within(region.y0, region.y1)});
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const int width = input.ConsumeIntegralInRange(0, 40), height = input.ConsumeIntegralInRange(0, 40);
  Frame frame(width, height, anyScale(input));
  const PixelRect region{kFrame, kFrame, kFrame + width, kFrame + height};
  const bool recording = input.ConsumeBool(), rasterise = input.ConsumeBool();
  PaintRecord record;
  if (recording) frame.canvas.setRecord(&record, rasterise);

  Surface image(input.ConsumeIntegralInRange(1, 5), input.ConsumeIntegralInRange(1, 5));
  for (int i = 0; i < image.width() * image.height(); ++i) image.data()[i] = input.ConsumeIntegral<std::uint32_t>();
  std::vector<std::uint8_t> maskBytes;

  std::vector<std::uint32_t> before;
  for (int step = 0; step < 48 && input.remaining_bytes() > 0; ++step) {
    const std::size_t opsBefore = record.ops().size();
    if (recording)
      before.assign(frame.surface.data(), frame.surface.data() + frame.surface.width() * frame.surface.height());
    drawOne(frame.canvas, input, region, maskBytes, image);
    if (recording) checkRecorded(before, frame.surface, record, opsBefore, rasterise);
  }
  // Nothing outside the region the frame began with.
  for (int y = 0; y < frame.surface.height(); ++y) {
    for (int x = 0; x < frame.surface.width(); ++x) {
      if (x < region.x0 || x >= region.x1 || y < region.y0 || y >= region.y1) {
        FUZZ_CHECK(frame.surface.pixel(x, y) == kUntouched);
      }
    }
  }
  return 0;
}
