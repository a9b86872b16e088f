/*
 * Defines the shared state; resetting assigns a fresh object, freeing HandBilder's list.
 */
#include "app/trainerstate.h"

namespace quobel {

TrainerState trainer;

void resetTrainerState()
{
    trainer = TrainerState{};
}

} // namespace quobel
