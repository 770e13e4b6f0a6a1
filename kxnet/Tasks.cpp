#include "kxnet/Tasks.h"

#include "kxnet/AsyncQuery.h"
#include "kxnet/Download.h"
#include "kxnet/Preview.h"
#include "kxnet/RecordPlay.h"
#include "kxnet/RemoteTask.h"
#include "kxnet/Talk.h"

namespace kxnet {
namespace {
// Each table lives to the end of the process: library threads may still
// look a task up while the process exits.
template <typename T>
TaskTable<T>& TableOf() {
  static auto* table = new TaskTable<T>();
  return *table;
}
}  // namespace

TaskTable<AsyncQuery>& AsyncQueries() { return TableOf<AsyncQuery>(); }
TaskTable<Preview>& Previews() { return TableOf<Preview>(); }
TaskTable<RecordPlay>& RecordPlays() { return TableOf<RecordPlay>(); }
TaskTable<RemoteTask>& RemoteTasks() { return TableOf<RemoteTask>(); }
TaskTable<Talk>& Talks() { return TableOf<Talk>(); }
TaskTable<Download>& Downloads() { return TableOf<Download>(); }

void StopTasksOfLogin(KxHandle login) {
  AsyncQueries().StopForLogin(login);
  Previews().StopForLogin(login);
  RecordPlays().StopForLogin(login);
  RemoteTasks().StopForLogin(login);
  Talks().StopForLogin(login);
  Downloads().StopForLogin(login);
}

void StopAllTasks() {
  AsyncQueries().StopAll();
  Previews().StopAll();
  RecordPlays().StopAll();
  RemoteTasks().StopAll();
  Talks().StopAll();
  Downloads().StopAll();
}

}  // namespace kxnet
