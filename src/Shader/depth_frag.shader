#version 450 core
// Only depth is written: the directional shadow framebuffer has no colour buffer.
void main()
{
}
