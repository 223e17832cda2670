#pragma once

#include <string>
#include <sys/types.h>

// How long the encoder may keep the capture waiting. An encoder that stops reading or never
// exits would otherwise hold the tool forever.
struct EncoderDeadlines {
    double frameSeconds = 10.0; // with no byte of a frame taken for this long, the encoder has hung
    double exitSeconds = 30.0;  // from the end of the last frame to the encoder's exit
    double termSeconds = 5.0;   // from SIGTERM to SIGKILL when the encoder is stopped
};

// ffmpeg as a child process, started without a shell, fed raw RGB frames through a pipe on its
// standard input. The video is written under a temporary name and renamed to the final one only
// when the encoder has finished cleanly, so an interrupted or failed render never leaves a
// broken file under the name the user asked for. A link is followed to the file it names; a
// character device is written in place, and anything else that is not a regular file refused.
class VideoEncoder {
public:
    // program: the encoder to start in ffmpeg's place, with ffmpeg's arguments (tests use
    // stand-ins that misbehave).
    explicit VideoEncoder(EncoderDeadlines deadlines = {}, std::string program = "ffmpeg");
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Checks that the output can be written, then starts the encoder. On failure returns false
    // with a one-line reason in error() and leaves no file behind.
    bool start(const std::string& outputPath, int width, int height, int fps);
    // One frame of width x height x 3 bytes, top row first. An encoder that takes none of it
    // for the frame deadline is stopped and the temporary file removed.
    bool writeFrame(const unsigned char* rgb);
    // Closes the stream, waits for the encoder (at most the exit deadline, then stops it) and
    // moves the file into place.
    bool finish();
    // Stops the encoder and removes the temporary file (also done by the destructor).
    void abandon();

    const std::string& error() const { return message; }

private:
    bool fail(const std::string& reason);
    // Waits up to seconds for the child to exit; true with its status when it did.
    bool waitForChild(double seconds, int& status);
    // SIGTERM, then SIGKILL after the grace time; always reaps the child.
    void stopChild();

    EncoderDeadlines deadlines;
    std::string program;
    std::string finalPath;
    std::string partialPath;
    // Written straight into a device: nothing to rename or remove.
    bool inPlace = false;
    size_t frameBytes = 0;
    int pipeFd = -1;
    pid_t child = -1;
    std::string message;
};
