/*
 * Writes the collector's identity, its drive list and then one object per drive. WriteDrive takes
 * no letter: it reads whatever drive the collector has selected, so SelectDrive must come before
 * it on each pass.
 */
#include "qinfo/volumes_json.h"

#include "qinfo/os_json.h"

namespace qinfo {
namespace {

using namespace inventory;

// All keys are written even if MediaPresent is false, so a reader should check that flag before
// relying on the size and cluster figures.
void WriteDrive(core::JsonWriter& json, const TOrdex_Disk& disk) {
    json.String("Drive", disk.Drive());
    json.Bool("MediaPresent", disk.MediaPresent());
    json.String("MediaType", TOrdex_Disk::GetMediaTypeStr(disk.MediaType()));
    json.String("FileSystem", disk.FileSystem());
    json.String("VolumeLabel", disk.VolumeLabel());
    json.String("SerialNumber", disk.SerialNumber());
    json.Number("Serial", static_cast<std::int64_t>(disk.Serial()));
    json.Number("Capacity", disk.Capacity());
    json.Number("FreeSpace", disk.FreeSpace());
    json.Number("SectorsPerCluster", static_cast<std::int64_t>(disk.SectorsPerCluster()));
    json.Number("BytesPerSector", static_cast<std::int64_t>(disk.BytesPerSector()));
    json.Number("FreeClusters", static_cast<std::int64_t>(disk.FreeClusters()));
    json.Number("TotalClusters", static_cast<std::int64_t>(disk.TotalClusters()));
    json.Strings("FileFlags", TOrdex_Disk::GetFileFlagsStr(disk.FileFlags()));
    json.String("UNCPath", disk.UNCPath());
}

}  // namespace

void WriteVolumes(core::JsonWriter& json, TOrdex_Disk& disk) {
    WriteIdentity(json, disk);
    json.String("AvailableDisks", disk.AvailableDisks());
    json.String("SystemDisk", disk.SystemDisk());
    json.Number("CD", static_cast<std::int64_t>(disk.GetCD()));
    json.BeginArray("Drives");
    // The string is read as one character per drive, so "CD" gives two entries, C before D.
    for (const char letter : disk.AvailableDisks()) {
        disk.SelectDrive(letter);
        json.BeginObject();
        WriteDrive(json, disk);
        json.EndObject();
    }
    json.EndArray();
}

}  // namespace qinfo
