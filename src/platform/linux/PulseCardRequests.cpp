/*
 * Looks up one port of a sound card and copies out its string properties. portProperties() opens a
 * session on the shared connection, starts the query and waits for it, while the callback fills a
 * local reply on the mainloop thread. The reply is read only after the wait, so the two threads
 * take turns with it.
 */
#include "platform/linux/PulseCardRequests.h"

#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>

#include <utility>

namespace kelvane::platform {
namespace {

// Filled in on the mainloop thread, read once the operation is done.
struct CardPortReply {
    std::string port;
    std::map<std::string, std::string> properties;
    bool found = false;

    void onCardInfo(const pa_card_info* info, int endOfList) {
        if (endOfList != 0 || info == nullptr || found) return;
        for (std::uint32_t i = 0; i < info->n_ports; ++i) {
            const pa_card_port_info* candidate = info->ports[i];
            if (candidate == nullptr || candidate->name == nullptr || port != candidate->name) continue;
            found = true;
            if (candidate->proplist == nullptr) return;
            void* state = nullptr;
            while (const char* key = pa_proplist_iterate(candidate->proplist, &state)) {
                // A value that is not a string reads as null here and is left out.
                if (const char* value = pa_proplist_gets(candidate->proplist, key)) properties.emplace(key, value);
            }
            return;
        }
    }
    static void trampoline(pa_context*, const pa_card_info* info, int endOfList, void* userdata) {
        static_cast<CardPortReply*>(userdata)->onCardInfo(info, endOfList);
    }
};

}  // namespace

int PulseCardRequests::portProperties(std::uint32_t card, const std::string& port,
                                      std::map<std::string, std::string>& properties) {
    PulseAudioConnection::Session session(connection_);
    if (card == PA_INVALID_INDEX || port.empty()) return session.status() != 0 ? session.status() : PA_ERR_NOENTITY;
    CardPortReply reply;
    reply.port = port;
    // The callback writes into the local reply, so the wait must outlast the query. Without a
    // context, a null operation is passed on.
    const int status =
        session.await(session.context() ? pa_context_get_card_info_by_index(session.context(), card,
                                                                            &CardPortReply::trampoline, &reply)
                                        : nullptr);
    // A missing card goes on to the check below, so it gives the same answer as a missing port.
    if (status != 0 && status != PA_ERR_NOENTITY) return status;
    if (!reply.found) return PA_ERR_NOENTITY;
    // The caller's map is replaced only on success; on any error it keeps its contents.
    properties = std::move(reply.properties);
    return 0;
}

}  // namespace kelvane::platform
