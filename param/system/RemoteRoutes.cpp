#include "param/system/RemoteRoutes.h"

#include "common/Routes.h"
#include "session/DeviceSession.h"
#include "session/DeviceSessionMap.h"

namespace {
Routes<const RemoteRoute>& Table() {
  static Routes<const RemoteRoute>* table = new Routes<const RemoteRoute>();  // lives to the end of the process
  return *table;
}
}  // namespace

RemoteRouteHandle::RemoteRouteHandle(const RemoteRoute& route)
    : m_route(std::make_unique<RemoteRoute>(route)), m_number(Table().Open(m_route.get())) {}

RemoteRouteHandle::~RemoteRouteHandle() { Table().Close(m_number); }

namespace remote_routes {

bool Post(std::uintptr_t route, int mainType, int subType, MakeData make, const void* context) {
  // Within a lease on the route, so that nothing is posted once it closed;
  // posting only queues a message. Lock order: the session registry, then a
  // session's subscribers.
  bool posted = false;
  Table().Reach(route, [&](const RemoteRoute& target) {
    Json::Value data;
    if (!make(target, context, data)) return;
    CDeviceSessionMap* sessions = PeekDeviceSessionMap();
    std::shared_ptr<CDeviceSession> session = sessions ? sessions->FindShared(target.deviceId) : nullptr;
    if (!session) return;
    session->PostEvent(subType, mainType, std::move(data));
    posted = true;
  });
  return posted;
}

std::size_t OpenCount() { return Table().OpenCount(); }

}  // namespace remote_routes
