// The services the text input (input/) takes from the application: its field is the edit
// line of the widgets, its drawing the widgets' drawing port, its timer the main window's.
#pragma once

// Installs the text input's port and configuration (start-up, after the widget configuration).
void qdx_hmi_InstallTextInputPort();
