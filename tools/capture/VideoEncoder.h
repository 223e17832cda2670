#pragma once

#include <string>
#include <sys/types.h>

// ffmpeg as a child process, started without a shell, fed raw RGB frames through a pipe on its
// standard input. The video is written under a temporary name and renamed to the final one only
// when the encoder has finished cleanly, so an interrupted or failed render never leaves a
// broken file under the name the user asked for.
class VideoEncoder {
public:
    VideoEncoder() = default;
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Checks that the output can be written, then starts the encoder. On failure returns false
    // with a one-line reason in error() and leaves no file behind.
    bool start(const std::string& outputPath, int width, int height, int fps);
    // One frame of width x height x 3 bytes, top row first.
    bool writeFrame(const unsigned char* rgb);
    // Closes the stream, waits for the encoder and moves the file into place.
    bool finish();
    // Stops the encoder and removes the temporary file (also done by the destructor).
    void abandon();

    const std::string& error() const { return message; }

private:
    bool fail(const std::string& reason);

    std::string finalPath;
    std::string partialPath;
    size_t frameBytes = 0;
    int pipeFd = -1;
    pid_t child = -1;
    std::string message;
};
