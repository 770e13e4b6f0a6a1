// The running tasks of the library, one table per kind, and the two ways
// they end together: with their login, and with the library.
#pragma once
#include "kxnet/TaskTable.h"

namespace kxnet {

class AsyncQuery;
class Download;
class Preview;
class RecordPlay;
class RemoteTask;
class Talk;

TaskTable<AsyncQuery>& AsyncQueries();
TaskTable<Preview>& Previews();
TaskTable<RecordPlay>& RecordPlays();
TaskTable<RemoteTask>& RemoteTasks();
TaskTable<Talk>& Talks();
TaskTable<Download>& Downloads();

// Ends every task started on `login`, which has stopped.
void StopTasksOfLogin(KxHandle login);
// Ends every task (the library's release and the test reset).
void StopAllTasks();

}  // namespace kxnet
