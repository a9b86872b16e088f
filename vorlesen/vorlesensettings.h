#pragma once
// What reading aloud keeps for the user, in its group of the program's settings
// (~/.config/Quobel/Quobel.conf, group "Vorlesen"): every key and its default in one place.

#include <QStringList>

namespace quobel {

class TrainerHost;

class VorlesenSettings {
public:
    explicit VorlesenSettings(const TrainerHost& host) : host_(host) {}

    // Whether the user switched reading aloud on ("an"); off until then.
    bool on() const;
    void setOn(bool on);
    // Programs besides Orca that count as a screen reader ("Bildschirmleser"), by process name.
    QStringList namedScreenReaders() const;

private:
    const TrainerHost& host_;
};

} // namespace quobel
