/*
 * Opens libspeechd at run time and looks up its functions by name, so that callers get either the
 * complete table or a German reason why there is none.
 */
#include "vorlesen/speechdlibrary.h"

#include <QLibrary>

namespace quobel {

namespace {

// The client library's soname major version, as Debian's libspeechd2 ships it.
constexpr int kSpeechdVersion = 2;

struct Loaded {
    SpeechdLibrary calls{};
    const char* why = nullptr;
};

template <typename Call>
bool resolve(QLibrary& library, const char* name, Call& call)
{
    // Only the name is checked at run time; the signature comes from the header.
    call = reinterpret_cast<Call>(library.resolve(name));
    return call != nullptr;
}

Loaded load()
{
    Loaded loaded;
    // Never unloaded: QLibrary's destructor leaves the library mapped.
    QLibrary library(QStringLiteral("speechd"), kSpeechdVersion);
    if (!library.load()) {
        loaded.why = "die Bibliothek libspeechd fehlt";
        return loaded;
    }
    SpeechdLibrary& c = loaded.calls;
    // The chain stops at the first missing name and leaves the later pointers null, so the table
    // counts only while `why` is null.
    if (!(resolve(library, "spd_open2", c.open2) && resolve(library, "spd_close", c.close) &&
          resolve(library, "spd_cancel", c.cancel) && resolve(library, "spd_say", c.say) &&
          resolve(library, "spd_set_language", c.setLanguage) &&
          resolve(library, "spd_get_client_id", c.clientId) &&
          resolve(library, "spd_set_notification_on", c.notificationOn)))
        loaded.why = "die Bibliothek libspeechd ist zu alt";
    return loaded;
}

} // namespace

const SpeechdLibrary* speechdLibrary(const char** why)
{
    // Initialised once even when threads race; a failure is kept too and not tried again.
    static const Loaded loaded = load();
    if (why)
        *why = loaded.why;
    return loaded.why ? nullptr : &loaded.calls;
}

} // namespace quobel
