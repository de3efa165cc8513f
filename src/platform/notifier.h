#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tarvolo {

// The desktop's notification service.
class Notifier {
public:
    struct Note {
        std::string title, body;
        std::vector<std::pair<std::string, std::string>> actions; // key, label
        std::uint32_t replaces = 0; // the notification this one takes the place of; 0 for none
    };
    // The user pressed the action `key` of the notification `id`; `token` lets the program it
    // starts or raises take the focus (empty when the server gave none).
    using OnAction = std::function<void(std::uint32_t id, const std::string& key, const std::string& token)>;

    virtual ~Notifier() = default;
    // The server shows buttons (it announces the "actions" capability).
    virtual bool hasActions() = 0;
    // The server's id for the notification; 0 when there is no server or it refused.
    virtual std::uint32_t notify(const Note& note) = 0;
    // Called on a thread of the notifier's own.
    virtual void onAction(OnAction handler) = 0;
};

} // namespace tarvolo
