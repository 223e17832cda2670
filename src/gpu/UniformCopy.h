#pragma once

// Gives a newly linked program the values the running one holds, uniform by uniform (array
// elements one by one, samplers included), for every uniform both have under the same name and
// type: what a pass set once at start-up (the lights, the sampler units) survives a rebuild
// without the rebuild knowing what any pass sets. Uniforms of uniform blocks are left alone.
// Returns how many locations were copied.
int copyUniformValues(unsigned from, unsigned to);
