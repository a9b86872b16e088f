#pragma once
// The trainer's working data, shared by every handler of the main window. It lives at
// namespace scope for the life of the process, not in the window object.

#include <memory>

#include <QString>
#include <QStringList>

#include "exercise/random.h"

namespace quobel {

struct TrainerState {
    double Rechnungsbetrag = 0;
    double KundeGibtBetrag = 0;
    double BetragInHand = 0;
    int AnzahlUebungen = 0;
    int LevelZaehler = 0;
    int AnzahlZuViel = 0;
    int AnzahlZuWenig = 0;
    // Created with the main window and freed with it.
    std::unique_ptr<QStringList> HandBilder;
    int BildNummer = 0;
    QString BildName;
    QString GeldKennung;
    QString ProgrammPfad;
    int StartX = 0, StartY = 0;
    int GriffX = 0, GriffY = 0;
    int ZielX = 0, ZielY = 0;
    int AblageX = 0, AblageY = 0;
    bool SchiebenAktiv = false;
    bool ZiehenAktiv = false;
    bool SchieberBewegt = false;
    bool IstSchein = false;
    bool EntfernenAktiv = false;
    bool ErsterStart = true;

    // The program's one pseudo-random generator: exercises and drop offsets draw from it.
    Random random{0};
};

extern TrainerState trainer;

// Puts every field back to its value at process start (used when a process makes
// more than one main window, as the tests do).
void resetTrainerState();

} // namespace quobel
