// The application object, the host it binds and the library's messages.
#include "platform/luminar/HostServices.h"

#include <algorithm>
#include <cstdio>

namespace Luminar {

namespace {

// The hosts of the living applications, oldest first.
std::vector<HostServices*>& Hosts() {
  static std::vector<HostServices*>* hosts = new std::vector<HostServices*>;  // needed while the process ends
  return *hosts;
}

}  // namespace

Application::Application(HostServices* pHost) : _pHost(pHost) { Hosts().push_back(pHost); }

Application::~Application() {
  auto& hosts = Hosts();
  // The newest entry of this application's host goes.
  auto it = std::find(hosts.rbegin(), hosts.rend(), _pHost);
  if (it != hosts.rend()) hosts.erase(std::next(it).base());
}

HostServices* Application::Host() {
  auto& hosts = Hosts();
  for (auto it = hosts.rbegin(); it != hosts.rend(); ++it)
    if (*it) return *it;
  return nullptr;
}

void ReportMessage(const char* pcFormat, ...) {
  va_list args;
  va_start(args, pcFormat);
  if (HostServices* host = Application::Host()) {
    host->ReportMessage(pcFormat, args);
  } else {
    std::vfprintf(stderr, pcFormat, args);
    std::fputc('\n', stderr);
  }
  va_end(args);
}

}  // namespace Luminar
