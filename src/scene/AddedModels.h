#pragma once

#include "scene/ImportLimits.h"
#include "scene/SceneLayout.h"
#include "scene/UserModelImport.h"

#include <glm/glm.hpp>

#include <atomic>
#include <cstddef>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ShadowCasters;
class Town;
class WorkerPool;

// Where an opened file's object goes.
struct AddPlace {
    // Scaled to the placed size and stood on the ground centred above groundPoint (x, z), or,
    // when kept, exactly at position / rotation / scale under name (a kept layout line).
    bool kept = false;
    glm::vec2 groundPoint {0.0f};
    std::string name;
    glm::vec3 position {0.0f};
    glm::vec3 rotation {0.0f}; // degrees
    glm::vec3 scale {1.0f};
    // Turned about +y so that its front (+z) faces this eye from where it stands.
    bool facesEye = false;
    glm::vec3 eye {0.0f};
    // Opened at start: its ground point is the next free slot of the rows in front of eye along
    // front (see placement::startSlot), given when it arrives, so a refused file leaves no gap.
    bool inStartRows = false;
    glm::vec3 front {0.0f, 0.0f, 1.0f};
    float halfWidthTangent = 0.0f;

    static AddPlace onGround(const glm::vec2& point);
    // On the ground at point, facing the eye.
    static AddPlace onGroundFacing(const glm::vec2& point, const glm::vec3& eye);
    // In the next free slot of the start rows, facing the eye.
    static AddPlace inStartRowsOf(const glm::vec3& eye, const glm::vec3& front, float halfWidthTangent);
    static AddPlace exactly(const std::string& name, const glm::vec3& position, const glm::vec3& rotation,
        const glm::vec3& scale);
};

// The files the user opens, on their way into the town: each is imported on a worker thread
// while frames go on, and once a frame the oldest finished import is uploaded on the GL thread
// and becomes a selectable object of the town (animated with its first clip when it has any).
// Files come in in the order they were asked for, so names and places do not depend on which
// import happens to finish first. A file that cannot be shown is refused with one line on
// standard error and in failures(); the town is left as it was.
class AddedModels {
public:
    // At most this many objects from files at once, counting those still loading and the kept
    // lines held for files that are not there: the largest layout the viewer writes is then
    // this many of the longest "+model" lines beside the town's, which its reader takes.
    static constexpr std::size_t maxOpened = layout::maxKeptModels;

    // With the frame renderer's shadow casters, an uploaded model has its shadow bounds taken
    // from its vertices at once and then lets go of its CPU copies; without, it keeps them.
    explicit AddedModels(Town& town, ShadowCasters* casters = nullptr);
    // Ends the import processes still running (each within a poll of its pipe), then drops them.
    ~AddedModels();
    AddedModels(const AddedModels&) = delete;
    AddedModels& operator=(const AddedModels&) = delete;

    // What each import process may take from the next add on (the settings' "import" section).
    void setLimits(const ImportLimits& given) { limits = given; }

    // On the GL thread (the texture limit is read from the context); returns at once.
    void add(const std::string& path, const AddPlace& place);
    // Once a frame on the GL thread, never waiting: refuses the finished imports that failed
    // and uploads at most one that succeeded, oldest first. The new object's place in the
    // town's list, when one was added.
    std::optional<std::size_t> takeReady();
    // Blocks until every file asked for is in the town or refused, for a front end whose
    // frames must not depend on how long an import takes.
    void finishAll();

    // Whether the oldest request's import has finished, so the next takeReady acts on it.
    bool nextReady() const;
    bool idle() const { return pending.empty(); }
    // The names of the files still on their way, oldest first.
    std::vector<std::string> loadingNames() const;
    // Every refusal so far, as its line: "Cannot open PATH: REASON".
    const std::vector<std::string>& failures() const { return refusals; }
    void clearFailures() { refusals.clear(); }

    // A kept layout line the town cannot show now (its file is missing, or was refused): the
    // next layout save writes it again as it was, and no new object takes its name.
    void hold(const std::string& line, const std::string& name);
    // The "+model" lines of kept objects that are not in the town: those still loading, with
    // their paths as layout::layoutText writes them for workingDirectory, then the held ones.
    std::vector<std::string> keptLinesNotInTown(const std::string& workingDirectory) const;
    // Objects from files in the town, loading or held: what maxOpened bounds.
    std::size_t openedCount() const;

private:
    struct Request {
        std::string path;
        std::string fileName;
        AddPlace place;
        std::future<UserModelImport> import;
    };

    // Refuses or uploads the oldest request, whose import has finished.
    std::optional<std::size_t> settle(Request& request);

    Town& town;
    ShadowCasters* casters;
    std::deque<Request> pending;
    std::vector<std::string> refusals;
    struct HeldLine {
        std::string line;
        std::string name;
    };
    std::vector<HeldLine> held;
    // Start-row slots given so far.
    std::size_t startSlotsTaken = 0;
    // Set when the town goes: a running import process is ended and the rest refused at once.
    std::shared_ptr<std::atomic<bool>> closing = std::make_shared<std::atomic<bool>>(false);
    ImportLimits limits;
    // Made with the first request: a front end that never opens a file starts no thread.
    std::unique_ptr<WorkerPool> workers;
};
