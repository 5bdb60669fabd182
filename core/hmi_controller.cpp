// The controller's entry points as far as the frame needs them.
#include "core/hmi_controller.h"

#include "core/hmi.h"

intptr_t qdx_hmi_OnWorkerCommand(uint32_t code, intptr_t record)
{
    (void)code;
    (void)record;
    return 0;
}

void qdx_hmi_PreMessageHook(QdxWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    (void)window;
    (void)message;
    (void)wparam;
    (void)lparam;
}

void qdx_hmi_OnPaint() { qdx_hmi_RedrawCurrentScreen(); }

void qdx_hmi_OnGpsFix()
{
    if (qdx_hmi_WantsGpsRedraw()) qdx_hmi_RedrawCurrentScreen();
}

void qdx_hmi_OnTimer(uint32_t timerId, intptr_t lparam)
{
    (void)timerId;
    (void)lparam;
}

intptr_t qdx_hmi_OnCopyData(uintptr_t wparam, intptr_t lparam)
{
    (void)wparam;
    (void)lparam;
    return 0;
}

intptr_t qdx_hmi_OnDeviceChange(uintptr_t wparam, intptr_t lparam)
{
    (void)wparam;
    (void)lparam;
    return 0;
}
