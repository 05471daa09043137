// Binding an application library to an embedder: both sides are built from one tree, so each
// requires the other's exact ABI version and refuses a peer of any other before it reads or
// calls anything more of it. The earlier versions that each side once accepted are cases here.
#include <abi/engine_app_abi.h>
#include <abi/version_refusal.h>
#include <headless/headless_embedder.h>
#include <runtime/event_loop.h>

#include <gtest/gtest.h>

#include <cstdlib>

// The application's side, from engine_app_binding, as every application library exports it.
extern "C" int32_t engine_app_bind(const EngineServices* services, EngineAppCallbacks* callbacks);

namespace engine {
namespace {

using headless::HeadlessEmbedder;

TEST(AppBinding, AnEmbedderOfAnotherVersionIsRefusedByTheApplication) {
  const struct {
    std::uint32_t version;
    const char* was;
  } cases[] = {
      {1, "frames came whole through a copying present, with no rectangles"},
      {2, "no accessibility tree was built or sent"},
      {3, "partial frames came as copies"},
      {6, "a table that starts with its size, fonts found by its size"},
      {7, "the version before this one: whole frames lent, with their damage, and a loan to end"},
      {9, "a later one"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.was);
    HeadlessEmbedder embedder;
    EngineServices other = embedder.services();
    other.version = c.version;
    // Nothing of a refused table may be called.
    other.requestFrame = [](void*) { std::abort(); };
    other.postTask = [](void*, EngineTaskFunction, void*) { std::abort(); };
    EngineAppCallbacks callbacks{};
    EXPECT_NE(engine_app_bind(&other, &callbacks), 0);
    EXPECT_EQ(callbacks.version, ENGINE_APP_ABI_VERSION) << "the application says its version whatever it answers";
    EXPECT_EQ(callbacks.onFrame, nullptr) << "and fills in nothing else";
    EXPECT_EQ(EventLoop::currentOrNull(), nullptr) << "no loop was bound";
  }
}

TEST(AppBinding, AnEmbedderOfTheSameVersionBindsOnceUntilItsShutdown) {
  HeadlessEmbedder embedder;
  ASSERT_TRUE(embedder.bind(engine_app_bind)) << embedder.bindRefusal();
  EXPECT_NE(EventLoop::currentOrNull(), nullptr);
  HeadlessEmbedder second;
  EXPECT_FALSE(second.bind(engine_app_bind)) << "one loop per library";
  EXPECT_EQ(second.bindRefusal(), "the application library refused the engine's services");
  embedder.shutdown();
  EXPECT_EQ(EventLoop::currentOrNull(), nullptr) << "the shutdown releases the loop";
  HeadlessEmbedder third;
  EXPECT_TRUE(third.bind(engine_app_bind)) << "bound afresh after the shutdown";
}

// Each fake stands for the bind function of a library of another version: it says its version
// (or nothing), answers, and must never be called again, its shutdown least of all.
int32_t ofVersion2(const EngineServices*, EngineAppCallbacks* callbacks) {
  callbacks->version = 2;
  return 1;
}
int32_t ofVersion7(const EngineServices*, EngineAppCallbacks* callbacks) {
  callbacks->version = 7;
  return 1;
}
int32_t ofVersion9Accepting(const EngineServices*, EngineAppCallbacks* callbacks) {
  callbacks->version = 9;
  callbacks->onShutdown = [](void*) { std::abort(); };
  callbacks->onFrame = [](void*, int32_t, int32_t, double) { std::abort(); };
  return 0;
}
int32_t sayingNothing(const EngineServices*, EngineAppCallbacks*) { return 1; }

TEST(AppBinding, AnApplicationOfAnotherVersionIsRefusedByTheEmbedderWithTheOneLine) {
  const struct {
    EngineAppBindFunction bind;
    std::uint32_t said;
    const char* was;
  } cases[] = {
      {ofVersion2, 2, "an application without a tree: the embedder found none to ask for, and drew"},
      {ofVersion7, 7, "the version before this one"},
      {ofVersion9Accepting, 9, "a later one that accepts: still refused, and never shut down"},
      {sayingNothing, 0, "a library that refuses without saying its version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.was);
    HeadlessEmbedder embedder;
    EXPECT_FALSE(embedder.bind(c.bind));
    EXPECT_EQ(embedder.bindRefusal(), abi::versionRefusal(c.said));
    EXPECT_FALSE(embedder.pumpFrame(true)) << "nothing to draw with";
    EXPECT_FALSE(embedder.requestAccessibility());
  }
  EXPECT_EQ(abi::versionRefusal(7),
            "the application library is of ABI version 7 and the engine of version 8; both must come from the "
            "same build");
  EXPECT_EQ(abi::versionRefusal(0).find('\n'), std::string::npos) << "one line";
}

}  // namespace
}  // namespace engine
