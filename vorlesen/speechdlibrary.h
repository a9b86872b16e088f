#pragma once
// speech-dispatcher's client library, opened the first time reading aloud is switched on: a
// trainer that never reads aloud neither loads nor maps it. Its calls are reached through
// this table, resolved once and kept to the end of the process (the library's own threads may
// still call back into it).

#include <libspeechd.h>

namespace quobel {

struct SpeechdLibrary {
    decltype(&spd_open2) open2;
    decltype(&spd_close) close;
    decltype(&spd_cancel) cancel;
    decltype(&spd_say) say;
    decltype(&spd_set_language) setLanguage;
    decltype(&spd_get_client_id) clientId;
    decltype(&spd_set_notification_on) notificationOn;
};

// The library's calls, loaded on the first call from whichever thread; nullptr when the
// library or one of its calls is missing (then `why` says so, for the user).
const SpeechdLibrary* speechdLibrary(const char** why = nullptr);

} // namespace quobel
