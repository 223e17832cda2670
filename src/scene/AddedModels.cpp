#include "scene/AddedModels.h"

#include "animation/ClipMotion.h"
#include "common/Console.h"
#include "common/WorkerPool.h"
#include "gpu/Texture.h"
#include "render/ShadowCasters.h"
#include "scene/AddedPlacement.h"
#include "scene/ImportProcess.h"
#include "scene/ObjectBounds.h"
#include "scene/SceneLayout.h"
#include "scene/Town.h"

#include <chrono>
#include <filesystem>
#include <utility>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// How much an import gives way to the frame: a niceness of 10 leaves it about a tenth of a
// core the frame wants, so the frame loop keeps its pace and imports take the idle time.
constexpr int importNiceness = 10;

// On Linux each thread has a niceness of its own; the pool's one thread imports nothing else.
void giveWayToTheFrame()
{
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), importNiceness);
}

} // namespace

AddPlace AddPlace::onGround(const glm::vec2& point)
{
    AddPlace place;
    place.groundPoint = point;
    return place;
}

AddPlace AddPlace::onGroundFacing(const glm::vec2& point, const glm::vec3& eye)
{
    AddPlace place = onGround(point);
    place.facesEye = true;
    place.eye = eye;
    return place;
}

AddPlace AddPlace::inStartRowsOf(const glm::vec3& eye, const glm::vec3& front, float halfWidthTangent)
{
    AddPlace place;
    place.inStartRows = true;
    place.facesEye = true;
    place.eye = eye;
    place.front = front;
    place.halfWidthTangent = halfWidthTangent;
    return place;
}

AddPlace AddPlace::exactly(
    const std::string& name, const glm::vec3& position, const glm::vec3& rotation, const glm::vec3& scale)
{
    AddPlace place;
    place.kept = true;
    place.name = name;
    place.position = position;
    place.rotation = rotation;
    place.scale = scale;
    return place;
}

AddedModels::AddedModels(Town& town, ShadowCasters* casters)
    : town(town)
    , casters(casters)
{
}

AddedModels::~AddedModels()
{
    // The worker pool's end waits for its thread; the import it runs gives way within a poll.
    closing->store(true);
}

void AddedModels::add(const std::string& path, const AddPlace& place)
{
    if (openedCount() >= maxOpened) {
        refusals.push_back("Cannot open " + path + ": the town already holds " + std::to_string(maxOpened)
            + " objects from files");
        errLine(refusals.back());
        return;
    }
    if (!workers)
        // One thread: files settle in order anyway, and the frame keeps the other core.
        workers = std::make_unique<WorkerPool>(1);
    const int maxTexture = Texture::maxSize();
    Request request;
    request.path = path;
    request.fileName = std::filesystem::path(path).filename().string();
    request.place = place;
    std::shared_ptr<std::atomic<bool>> cancel = closing;
    request.import = workers->submit([path, maxTexture, importLimits = limits, cancel] {
        giveWayToTheFrame();
        return importUserModelIsolated(path, maxTexture, importLimits, cancel.get());
    });
    pending.push_back(std::move(request));
}

bool AddedModels::nextReady() const
{
    return !pending.empty()
        && pending.front().import.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::optional<std::size_t> AddedModels::takeReady()
{
    while (nextReady()) {
        Request request = std::move(pending.front());
        pending.pop_front();
        if (const std::optional<std::size_t> added = settle(request))
            return added;
    }
    return std::nullopt;
}

void AddedModels::finishAll()
{
    while (!pending.empty()) {
        pending.front().import.wait();
        takeReady();
    }
}

std::vector<std::string> AddedModels::loadingNames() const
{
    std::vector<std::string> names;
    for (const Request& request : pending)
        names.push_back(request.fileName);
    return names;
}

std::optional<std::size_t> AddedModels::settle(Request& request)
{
    UserModelImport import = request.import.get();
    const AddPlace& place = request.place;
    if (!import.ok()) {
        refusals.push_back("Cannot open " + request.path + ": " + import.error);
        errLine(refusals.back());
        // A kept object stays in the layout until the user removes it from the town.
        if (place.kept) {
            layout::Placement kept {place.name, place.position, place.rotation, place.scale};
            hold(layout::formatKeptLine(request.path, kept), place.name);
        }
        return std::nullopt;
    }
    auto parts = std::make_unique<AddedModel>();
    parts->boundsMin = import.boundsMin;
    parts->boundsMax = import.boundsMax;
    parts->model = std::make_unique<Model>(std::move(import.model));
    parts->clipNames = import.clipNames;
    parts->clips = bindUserClips(import, *parts->model);
    if (!parts->clips.empty()) {
        parts->animator = std::make_unique<Animator>(parts->clips.front().get());
        parts->playClip(firstMovingClip(parts->clips));
        // A clip can hold the mesh far from its bind pose (a skeleton in other units, a root
        // that walks off): the object is sized and stood as its first frame shows it.
        glm::vec3 posedMin, posedMax;
        if (posedModelBox(*parts->model, parts->animator->finalBoneMatrices, posedMin, posedMax)) {
            parts->boundsMin = posedMin;
            parts->boundsMax = posedMax;
        }
    }

    std::string name = place.name;
    glm::vec3 position = place.position;
    glm::vec3 rotation = place.rotation;
    glm::vec3 scale = place.scale;
    if (!place.kept) {
        std::vector<std::string> taken;
        for (const SceneObject& object : town.objects)
            taken.push_back(object.name);
        for (const Request& waiting : pending)
            if (waiting.place.kept)
                taken.push_back(waiting.place.name);
        for (const HeldLine& line : held)
            taken.push_back(line.name);
        name = placement::uniqueName(import.name, taken);
        const glm::vec2 ground = place.inStartRows
            ? placement::startSlot(startSlotsTaken++, place.eye, place.front, place.halfWidthTangent)
            : place.groundPoint;
        float yaw = 0.0f;
        if (place.facesEye)
            yaw = placement::broadSideYaw(
                ground, place.eye, parts->boundsMin, parts->boundsMax, normalSum(*parts->model).x);
        const float factor = placement::fitScale(parts->boundsMin, parts->boundsMax);
        scale = glm::vec3(factor);
        rotation = glm::vec3(0.0f, yaw, 0.0f);
        position = placement::standingPosition(parts->boundsMin, parts->boundsMax, factor, ground,
            [this](float x, float z) { return town.groundHeight(x, z); }, yaw);
    }
    Model& model = *parts->model;
    const std::size_t index = town.addOpenedObject(std::move(parts), name, request.path, position, rotation, scale);
    // Sized, stood and bound to its clips: past this, only the shadow bounds want the vertices.
    if (casters) {
        casters->learn(model);
        model.releaseCpuCopies();
    }
    outLine("Added ", name, " from ", request.path);
    return index;
}

void AddedModels::hold(const std::string& line, const std::string& name)
{
    held.push_back({line, name});
}

std::vector<std::string> AddedModels::keptLinesNotInTown(const std::string& workingDirectory) const
{
    std::vector<std::string> lines;
    for (const Request& request : pending) {
        if (!request.place.kept)
            continue;
        const AddPlace& place = request.place;
        const layout::Placement kept {place.name, place.position, place.rotation, place.scale};
        lines.push_back(layout::formatKeptLine(layout::layoutPath(request.path, workingDirectory), kept));
    }
    for (const HeldLine& line : held)
        lines.push_back(line.line);
    return lines;
}

std::size_t AddedModels::openedCount() const
{
    std::size_t count = pending.size() + held.size();
    for (const SceneObject& object : town.objects)
        if (!object.sourcePath.empty())
            ++count;
    return count;
}
