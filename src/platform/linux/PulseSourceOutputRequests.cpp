#include "platform/linux/PulseSourceOutputRequests.h"

#include "platform/linux/PulseStreamRequests.h"

namespace kelvane::platform {
namespace {

PulseSourceOutputRecord recordOf(const pa_source_output_info& info) { return {info.index, info.source}; }

}  // namespace

int PulseSourceOutputRequests::sourceOutputs(std::vector<PulseSourceOutputRecord>& outputs) {
    return pulseListStreams(connection_, &pa_context_get_source_output_info_list, &recordOf, outputs);
}

int PulseSourceOutputRequests::move(std::uint32_t sourceOutput, std::uint32_t source) {
    return pulseRequestStreamMove(connection_, &pa_context_move_source_output_by_index, sourceOutput, source);
}

}  // namespace kelvane::platform
