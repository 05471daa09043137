// The form as a whole application library, loaded the way the engine loads the agent: for the
// window tests that drive it in a real window under Wine.
#include <material/testing/agent_like_form.h>

#include <abi/engine_app_abi.h>
#include <runtime/event_loop.h>
#include <ui/core/app.h>

#include <memory>

extern "C" ENGINE_APP_EXPORT int32_t engine_app_entry_main(int32_t, const char* const*) {
  engine::EventLoop& loop = engine::EventLoop::current();
  auto fields = std::make_shared<engine::material::testing::AgentLikeFields>();
  // Added before the application's own step, so it runs after it: the fields outlive the tree.
  loop.addShutdownStep([fields]() mutable { fields.reset(); });
  engine::ui::runApp(engine::material::testing::agentLikeForm(*fields));
  return 0;
}
