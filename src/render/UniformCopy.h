#pragma once

class Shader;

// Gives a variant of a program the uniform values its default program holds: the values set
// once at set-up (lights, samplers, fixed light directions) that a pass never sets again.
// Every active uniform of from that to also has is copied, array elements one by one; those
// to lacks are skipped.
void copyUniformValues(const Shader& from, Shader& to);
