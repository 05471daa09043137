#include <io/child_process.h>

#include <io/process_arguments_check.h>
#include <io/process_start_failure.h>
#include <io/process_wait_failure.h>
#include <io/spawned_process.h>
#include <runtime/event_loop.h>
#include <runtime/one_shot.h>

#include <thread>

namespace engine::io {

// Shared by the ChildProcess object and the supervising threads' posts; its fields are only
// touched on the loop thread.
struct ChildProcess::State {
  std::shared_ptr<SpawnedProcess> process;
  CapturedOutput output;
  CapturedOutput error;
  // Plain values rather than OneShot<void>: with it, MinGW's GCC 12 at -O3 warns (wrongly) of
  // an uninitialised exception_ptr inside the variant, and warnings are errors.
  OneShot<bool> outputsDone;
  OneShot<int> exited;
};

namespace {

CapturedOutput capture(const OutputTail& tail) {
  return CapturedOutput{tail.bytes(), tail.totalBytes(), tail.truncated(), tail.firstMalformedByte()};
}

}  // namespace

std::string CapturedOutput::text() const {
  if (firstMalformedByte) {
    throw Utf8Failure("malformed UTF-8 at byte " + std::to_string(*firstMalformedByte) + " of the stream",
                      static_cast<std::size_t>(*firstMalformedByte));
  }
  requireUtf8(bytes);
  return bytes;
}

Task<ChildProcess> ChildProcess::start(std::string program, std::vector<std::string> arguments,
                                       Environment environment) {
  checkProcessArguments(program, arguments, environment);
  auto state = std::make_shared<State>();
  state->process = SpawnedProcess::start(program, arguments, environment);
  std::shared_ptr<LoopPoster> poster = EventLoop::current().poster();
  // The streams and the child's end are watched apart: a grandchild may hold the streams open
  // long after the child has ended, and that end must still be reported.
  auto superviseOutputs = [process = state->process, poster, state] {
    OutputTail output;
    OutputTail error;
    process->drain(output, error);
    poster->post([state, output = capture(output), error = capture(error)]() mutable {
      state->output = std::move(output);
      state->error = std::move(error);
      state->outputsDone.complete(true);
    });
  };
  auto superviseEnd = [process = state->process, poster, state] {
    try {
      int code = process->wait();
      poster->post([state, code] { state->exited.complete(code); });
    } catch (const ProcessWaitFailure&) {
      poster->post([state, failure = std::current_exception()] { state->exited.fail(failure); });
    }
  };
  try {
    std::thread(std::move(superviseOutputs)).detach();
    std::thread(std::move(superviseEnd)).detach();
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
  co_return co_await state->exited;
}

void ChildProcess::kill() const { state_->process->terminate(); }

}  // namespace engine::io
