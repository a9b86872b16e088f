#include "app/trainerhost.h"

// The host's events are compiled here, once, for the trainer and every addition alike.
