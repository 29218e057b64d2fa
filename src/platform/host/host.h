#pragma once

#include <string>

namespace plat {

class Trace;

// Calls out of the app: opening a web address in the browser.
class Host {
  public:
    Host(Trace& trace, bool launchBrowser);
    // Opens the address in the desktop's browser (in a window run); always traced. Only http and
    // https addresses are passed on, as one argument, without a shell.
    bool openUrl(const std::string& url);

  private:
    Trace& trace_;
    bool launch_;
};

}  // namespace plat
