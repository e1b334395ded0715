#include "astro/time_angle.h"
