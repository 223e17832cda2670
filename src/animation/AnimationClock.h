#pragma once

// The time the characters' animators are given each frame: the frame's own while running,
// nothing while paused, one fixed step when asked to step, and scaled by a speed factor.
// Recording and playing flights keep real time; only the characters follow this clock.
class AnimationClock {
public:
    static constexpr float stepSeconds = 1.0f / 30.0f;
    static constexpr float minSpeed = 0.0f;
    static constexpr float maxSpeed = 4.0f;

    // The animators' time for a frame that took deltaTime. At the default speed it is
    // deltaTime itself, so the viewer runs as it did before there was a clock.
    float advance(float deltaTime);

    bool paused() const { return isPaused; }
    void setPaused(bool pause);
    void togglePause() { setPaused(!isPaused); }
    // Asks for one step at the next frame; only while paused.
    void requestStep();
    bool stepPending() const { return stepRequested; }
    float speed() const { return speedFactor; }
    // Clamped to [minSpeed, maxSpeed]; a non-finite factor is ignored.
    void setSpeed(float factor);

private:
    bool isPaused = false;
    bool stepRequested = false;
    float speedFactor = 1.0f;
};
