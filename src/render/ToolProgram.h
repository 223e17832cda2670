#pragma once

class Shader;

// Builds a program of a vertex and a fragment stage for the viewer's own tools (overlays, the
// overdraw resolve), from files under src/Shader/ like the scene's programs; a link failure is
// reported on standard error with the driver's log.
void buildToolProgram(Shader& shader, const char* vertexPath, const char* fragmentPath);
