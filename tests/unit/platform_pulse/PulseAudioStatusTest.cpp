#include "platform/linux/PulseAudioStatus.h"

#include <gtest/gtest.h>
#include <pulse/def.h>
#include <pulse/error.h>

#include <string>

namespace kelvane::platform {
namespace {

// A status reads in the server's words: those of the code it came from when
// this thread just mapped one, else those of the code it stands for.
TEST(PulseAudioStatusTest, StatusReadsInTheServersWords) {
    struct Case {
        const char* name;
        int mappedBefore;  // the last code mapped on this thread
        AudioStatus status;
        int wordsOf;
    };
    const Case cases[] = {
        {"a timeout", PA_ERR_TIMEOUT, kAudioErrorNotRunning, PA_ERR_TIMEOUT},
        {"a refused connection", PA_ERR_CONNECTIONREFUSED, kAudioErrorNotRunning, PA_ERR_CONNECTIONREFUSED},
        {"a missing sink", PA_ERR_NOENTITY, kAudioErrorBadObject, PA_ERR_NOENTITY},
        {"an invalid argument", PA_ERR_INVALID, kAudioErrorIllegalOperation, PA_ERR_INVALID},
        {"refused access", PA_ERR_AUTHKEY, kAudioErrorNotPermitted, PA_ERR_AUTHKEY},
        {"a layer's own status after a success", PA_OK, kAudioErrorBadObject, PA_ERR_NOENTITY},
        {"a layer's own status after another failure", PA_ERR_TIMEOUT, kAudioErrorUnknownProperty,
         PA_ERR_NOTSUPPORTED},
        {"a wrongly typed value", PA_OK, kAudioErrorBadPropertySize, PA_ERR_INVALID},
        {"an unknown status", PA_OK, 12345, PA_ERR_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static_cast<void>(audioStatusFromPulseError(c.mappedBefore));
        EXPECT_EQ(std::string(pulseStatusText(c.status)), pa_strerror(c.wordsOf));
    }
}

TEST(PulseAudioStatusTest, SuccessReadsAsNoResult) {
    static_cast<void>(audioStatusFromPulseError(PA_ERR_TIMEOUT));
    EXPECT_STREQ(pulseStatusText(kAudioNoError), "No result was returned");
}

}  // namespace
}  // namespace kelvane::platform
