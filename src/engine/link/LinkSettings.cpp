/*
 * Holds one process-wide LinkSettings behind a mutex: get returns a copy, and set replaces it
 * whole.
 */
#include "engine/link/LinkSettings.h"

#include <mutex>

namespace
{
std::mutex settingsLock;

LinkSettings& current()
{
    static LinkSettings settings;
    return settings;
}
} // namespace

LinkSettings LinkSettings::get()
{
    std::lock_guard<std::mutex> guard (settingsLock);
    return current();
}

void LinkSettings::set (const LinkSettings& newSettings)
{
    std::lock_guard<std::mutex> guard (settingsLock);
    current() = newSettings;
}
