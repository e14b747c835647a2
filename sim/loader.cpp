// The controller's loader: what arrives as firmware blocks, how the image is judged, and what
// the next restart boots. The image sum covers every payload record as it came, padding
// included. A master image whose sum is right replaces the firmware (its version
// comes from bytes 0 and 1 of its first header); a wrong sum or a broken transfer leaves the
// controller in its loader, answering 0x50 to the version query until a sound image arrives.
#include "sim/model.h"

namespace sim
{
namespace
{
std::uint32_t word_at(const std::vector<std::uint8_t>& d, std::size_t off)
{
    std::uint32_t w = 0;
    for (std::size_t k = 0; k < 4 && off + k < d.size(); ++k)
        w |= static_cast<std::uint32_t>(d[off + k]) << (8 * k);
    return w;
}
} // namespace

bool Model::loader_commit_block(bool slave, const std::vector<std::uint8_t>& d, std::string& note)
{
    auto& img = slave ? slave_image : master_image;
    if (d.size() < 16)
        return false;
    if (image_complete)
    {
        // a new image after a complete one: the loader starts over
        master_image.clear();
        slave_image.clear();
        master_started = slave_started = false;
        image_complete = false;
    }
    bool& started = slave ? slave_started : master_started;
    if (!started)
    {
        started = true;
        const std::uint32_t v = word_at(d, 0) & 0xFFFF;
        const std::uint32_t old = slave ? slave_version : version;
        image_version = v ? (old & 0xFFFF0000u) | v : old;
    }
    const bool last = word_at(d, 4) != 0;
    img.insert(img.end(), d.begin() + 16, d.end());
    if (!last)
        return false;
    std::uint32_t sum = 0;
    for (std::uint8_t b : img)
        sum += b;
    image_sum_ok = sum == word_at(d, 12);
    ++images_received;
    note += image_sum_ok ? ", image complete, sum correct" : ", image complete, sum WRONG";
    if (slave)
    {
        slave_loader = false;
        if (image_sum_ok)
            boot_slave = image_version;
    }
    else if (image_sum_ok)
        boot_master = image_version;
    else
        boot_master.reset();
    image_complete = true;
    return true;
}

void Model::loader_abandoned()
{
    // a loader that lost its line waits for the first block again
    master_image.clear();
    slave_image.clear();
    master_started = slave_started = false;
}

void Model::loader_restart()
{
    if (boot_master)
    {
        version = *boot_master;
        no_firmware = false;
        boot_master.reset();
    }
    if (boot_slave)
    {
        slave_version = *boot_slave;
        boot_slave.reset();
    }
    slave_loader = slave_loader_armed;
    slave_loader_armed = false;
}

} // namespace sim
