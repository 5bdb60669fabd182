// The application controller's entry points that the window procedure calls: worker
// commands, GPS fixes, timers, paint, external destinations and storage-card changes.
// So far each does what the frame needs (paint redraws the current screen, a timer lets the
// current screen refresh); the rest of their work joins them here.
#pragma once

#include <cstdint>

#include "platform/plat_window.h"

intptr_t qdx_hmi_OnWorkerCommand(uint32_t code, intptr_t record);
void qdx_hmi_PreMessageHook(QdxWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
void qdx_hmi_OnPaint();
void qdx_hmi_OnGpsFix();
void qdx_hmi_OnTimer(uint32_t timerId, intptr_t lparam);
intptr_t qdx_hmi_OnCopyData(uintptr_t wparam, intptr_t lparam);
intptr_t qdx_hmi_OnDeviceChange(uintptr_t wparam, intptr_t lparam);

// Storage-card events of WM_DEVICECHANGE (wparam).
enum : uintptr_t { QDX_DBT_DEVICEARRIVAL = 0x8000, QDX_DBT_DEVICEREMOVECOMPLETE = 0x8004 };
