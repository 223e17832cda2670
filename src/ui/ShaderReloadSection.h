#pragma once

class InputController;
class ShaderReloader;

// The panel's Shaders section: what the reloader watches, F9 as a button, the last reload and,
// while a rebuild has failed, the compiler's lines with file and line (the section opens by
// itself when new ones come).
void shaderReloadSection(const ShaderReloader* reloader, InputController& input);
