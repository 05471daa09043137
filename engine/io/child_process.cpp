#include "child_process.h"

#include "event_loop.h"
#include "one_shot.h"
#include "process_start_failure.h"
#include "spawned_process.h"

#include <thread>

namespace engine::io {

// Shared by the ChildProcess object and the supervising thread's posts; its fields are only
// touched on the loop thread.
struct ChildProcess::State {
  std::shared_ptr<SpawnedProcess> process;
  CapturedOutput output;
  CapturedOutput error;
  int exitCode = 0;
  OneShot<void> outputsDone;
  OneShot<void> exited;
};

namespace {

CapturedOutput capture(const OutputTail& tail) { return CapturedOutput{tail.bytes(), tail.totalBytes(), tail.truncated()}; }

}  // namespace

Task<ChildProcess> ChildProcess::start(std::string program, std::vector<std::string> arguments,
                                       Environment environment) {
  auto state = std::make_shared<State>();
  state->process = SpawnedProcess::start(program, arguments, environment);
  std::shared_ptr<LoopPoster> poster = EventLoop::current().poster();
  try {
    std::thread([process = state->process, poster, state] {
      OutputTail output;
      OutputTail error;
      process->drain(output, error);
      poster->post([state, output = capture(output), error = capture(error)]() mutable {
        state->output = std::move(output);
        state->error = std::move(error);
        state->outputsDone.complete();
      });
      int code = process->wait();
      poster->post([state, code] {
        state->exitCode = code;
        state->exited.complete();
      });
    }).detach();
  } catch (const std::system_error& e) {
    // Unsupervised, nobody would read its output or reap it.
    state->process->terminate();
    throw ProcessStartFailure(std::string("cannot supervise the child: ") + e.what());
  }
  co_return ChildProcess(std::move(state));
}

Task<CapturedOutput> ChildProcess::standardOutput() const {
  std::shared_ptr<State> state = state_;
  co_await state->outputsDone;
  co_return state->output;
}

Task<CapturedOutput> ChildProcess::standardError() const {
  std::shared_ptr<State> state = state_;
  co_await state->outputsDone;
  co_return state->error;
}

Task<int> ChildProcess::exitCode() const {
  std::shared_ptr<State> state = state_;
  co_await state->exited;
  co_return state->exitCode;
}

void ChildProcess::kill() const { state_->process->terminate(); }

}  // namespace engine::io
