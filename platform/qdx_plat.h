// The platform layer: everything the navigator needs of the operating system. Only this
// folder (and host/) includes OS headers; the rest of the program calls qdx_plat_*.
#pragma once

#include "platform/plat_audio.h"
#include "platform/plat_file.h"
#include "platform/plat_host.h"
#include "platform/plat_serial.h"
#include "platform/plat_thread.h"
#include "platform/plat_time.h"
#include "platform/plat_tts.h"
#include "platform/plat_window.h"
