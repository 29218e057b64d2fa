/*
 * Keeps the one app object in a function-local static slot, which the entry point fills and
 * appDelegate() reads without giving up ownership.
 */
#include "app/native_entry.h"

#include <cstdio>
#include <memory>

#include "app/AppDelegate.h"

namespace {
std::unique_ptr<AppDelegate>& appSlot() {
    static std::unique_ptr<AppDelegate> slot;
    return slot;
}
}  // namespace

void plimo_native_init() {
    std::fprintf(stderr, "D/main: plimo_native_init\n");
    appSlot() = std::make_unique<AppDelegate>();
}

AppDelegate* appDelegate() { return appSlot().get(); }
