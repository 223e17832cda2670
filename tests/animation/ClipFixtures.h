/*
 * Supplies the text of two small clip files, one COLLADA and one BVH, which a test writes to disk
 * before importing them. The COLLADA text holds mesh, skin and animation together, so one path can
 * be loaded first as the model and then as its clip. It is a constant literal, while the BVH text
 * is assembled on each call around the caller's frame time. Tests compare poses with numbers
 * worked out by hand from these coordinates and keys, so a change to a vertex, weight, pivot or
 * key has to be carried over to their expected values.
 */
#pragma once

#include <string>

// Small clip files the animation tests write into their temporary directories.
namespace clipfixtures {

// A skinned strip bound to two joints, Root (at the origin, not animated) and Arm (one unit
// up). Vertices: (0,0,0) and (1,0,0) follow Root, (0,2,0) and (1,2,0) follow Arm, (0.5,1,0)
// follows both by half. Over one second (1000 ticks) Arm turns from 0 to 90 degrees about z.
inline const char* skinnedStripDae()
{
    // Matrices are written row by row, so the fourth number of each row is the translation. Arm's
    // inverse bind matrix moves down by 1 and its first key moves up by 1; they cancel, so the
    // strip starts in its rest pose. The second key is a quarter turn at the same pivot: (0,2,0)
    // becomes (0,1,0) relative to Arm, turns to (-1,0,0) and ends at (-1,1,0). In the v list each
    // pair is a joint index and a weight index, where weight 0 means 1 and weight 1 means 0.5. The
    // vcount entries add up to its six pairs.
    return R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_geometries>
    <geometry id="body-mesh" name="body">
      <mesh>
        <source id="body-pos">
          <float_array id="body-pos-array" count="15">0 0 0  1 0 0  0 2 0  1 2 0  0.5 1 0</float_array>
          <technique_common><accessor source="#body-pos-array" count="5" stride="3">
            <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
          </accessor></technique_common>
        </source>
        <vertices id="body-vtx"><input semantic="POSITION" source="#body-pos"/></vertices>
        <triangles count="3">
          <input semantic="VERTEX" source="#body-vtx" offset="0"/>
          <p>0 1 4  4 3 2  0 4 2</p>
        </triangles>
      </mesh>
    </geometry>
  </library_geometries>
  <library_controllers>
    <controller id="body-skin">
      <skin source="#body-mesh">
        <bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>
        <source id="skin-joints">
          <Name_array id="skin-joints-array" count="2">Root Arm</Name_array>
          <technique_common><accessor source="#skin-joints-array" count="2" stride="1"><param name="JOINT" type="name"/></accessor></technique_common>
        </source>
        <source id="skin-binds">
          <float_array id="skin-binds-array" count="32">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1  1 0 0 0 0 1 0 -1 0 0 1 0 0 0 0 1</float_array>
          <technique_common><accessor source="#skin-binds-array" count="2" stride="16"><param name="TRANSFORM" type="float4x4"/></accessor></technique_common>
        </source>
        <source id="skin-weights">
          <float_array id="skin-weights-array" count="2">1 0.5</float_array>
          <technique_common><accessor source="#skin-weights-array" count="2" stride="1"><param name="WEIGHT" type="float"/></accessor></technique_common>
        </source>
        <joints>
          <input semantic="JOINT" source="#skin-joints"/>
          <input semantic="INV_BIND_MATRIX" source="#skin-binds"/>
        </joints>
        <vertex_weights count="5">
          <input semantic="JOINT" source="#skin-joints" offset="0"/>
          <input semantic="WEIGHT" source="#skin-weights" offset="1"/>
          <vcount>1 1 1 1 2</vcount>
          <v>0 0  0 0  1 0  1 0  0 1 1 1</v>
        </vertex_weights>
      </skin>
    </controller>
  </library_controllers>
  <library_animations>
    <animation id="clip">
      <animation id="Arm-anim">
        <source id="Arm-time">
          <float_array id="Arm-time-array" count="2">0 1</float_array>
          <technique_common><accessor source="#Arm-time-array" count="2" stride="1"><param name="TIME" type="float"/></accessor></technique_common>
        </source>
        <source id="Arm-out">
          <float_array id="Arm-out-array" count="32">1 0 0 0 0 1 0 1 0 0 1 0 0 0 0 1  0 -1 0 0 1 0 0 1 0 0 1 0 0 0 0 1</float_array>
          <technique_common><accessor source="#Arm-out-array" count="2" stride="16"><param name="TRANSFORM" type="float4x4"/></accessor></technique_common>
        </source>
        <source id="Arm-interp">
          <Name_array id="Arm-interp-array" count="2">LINEAR LINEAR</Name_array>
          <technique_common><accessor source="#Arm-interp-array" count="2" stride="1"><param name="INTERPOLATION" type="name"/></accessor></technique_common>
        </source>
        <sampler id="Arm-sampler">
          <input semantic="INPUT" source="#Arm-time"/>
          <input semantic="OUTPUT" source="#Arm-out"/>
          <input semantic="INTERPOLATION" source="#Arm-interp"/>
        </sampler>
        <channel source="#Arm-sampler" target="Arm/transform"/>
      </animation>
    </animation>
  </library_animations>
  <library_visual_scenes>
    <visual_scene id="scene">
      <node id="Root" name="Root" sid="Root" type="JOINT">
        <matrix sid="transform">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix>
        <node id="Arm" name="Arm" sid="Arm" type="JOINT">
          <matrix sid="transform">1 0 0 0 0 1 0 1 0 0 1 0 0 0 0 1</matrix>
        </node>
      </node>
      <node id="body" name="body" type="NODE">
        <matrix sid="transform">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix>
        <instance_controller url="#body-skin"><skeleton>#Root</skeleton></instance_controller>
      </node>
    </visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";
}

// A two-joint motion capture clip (Hips, then Arm) with three frames of the given length in
// seconds; Assimp reports one tick per frame and 1 / frameTime ticks per second.
inline std::string twoJointBvh(const std::string& frameTime)
{
    // Each motion line needs nine numbers, six for Hips and then three for Arm, in the order of
    // the CHANNELS lines. The seventh is therefore Arm's z rotation: the middle frame moves Hips
    // to x = 1 and turns Arm by 90 degrees, and the last moves Hips to x = 2 with Arm back at 0.
    // The Frames count must stay equal to the number of motion lines. The frame time is pasted in
    // as given, without parsing or checking, so a caller can choose its exact spelling; "0.05"
    // stands for 20 frames per second.
    return "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n"
           "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
           "  JOINT Arm\n  {\n    OFFSET 0 1 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
           "    End Site\n    {\n      OFFSET 0 1 0\n    }\n  }\n}\n"
           "MOTION\nFrames: 3\nFrame Time: "
        + frameTime
        + "\n"
          "0 0 0 0 0 0 0 0 0\n1 0 0 0 0 0 90 0 0\n2 0 0 0 0 0 0 0 0\n";
}

} // namespace clipfixtures
