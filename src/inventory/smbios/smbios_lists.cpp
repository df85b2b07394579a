// Decoding of the repeated structure types into their lists, one record per structure in table order.
#include "inventory/smbios/smbios.h"
#include "inventory/smbios/structure_view.h"

namespace inventory {
namespace {

// Later table versions appended fields to this structure, so they are read in rising version order
// behind version checks. A field newer than the table keeps the default of the record.
TSMBIOS_Processor DecodeProcessor(const StructureView& s, const TSMBIOS& reader) {
    TSMBIOS_Processor p;
    p.Socket = s.String(0x04);
    p.Typ = s.Byte(0x05);
    p.Family = s.Byte(0x06);
    p.Manufacturer = s.String(0x07);
    p.Version = s.String(0x10);
    const std::uint8_t voltage = s.Byte(0x11);
    // With bit 7 set, the low seven bits are tenths of a volt: 0x8C gives 12 / 10 = 1.2. Otherwise
    // the low bits are flags for fixed voltages, and the lowest one set wins, so 0x03 reports 5.0.
    // With none of them set the default stays.
    if (voltage & 0x80) {
        p.Voltage = (voltage & 0x7F) / 10.0;
    } else if (voltage & 0x01) {
        p.Voltage = 5.0;
    } else if (voltage & 0x02) {
        p.Voltage = 3.3;
    } else if (voltage & 0x04) {
        p.Voltage = 2.9;
    }
    p.ExternalClock = s.Word(0x12);
    p.Frequency = s.Word(0x16);
    // Converts to the zero-based numbering of the enumerations; a byte of 0 wraps to 255.
    p.Upgrade = static_cast<TSMBIOS_Upgrade>(s.Byte(0x19) - 1);
    if (reader.VersionAtLeast(2, 3)) {
        p.SerialNumber = s.String(0x20);
        p.AssetTag = s.String(0x21);
        p.PartNumber = s.String(0x22);
    }
    if (reader.VersionAtLeast(2, 5)) {
        p.CoreCount = s.Byte(0x23);
        p.CoreEnabled = s.Byte(0x24);
        p.ThreadCount = s.Byte(0x25);
        p.Flags = s.Word(0x26);
    }
    if (reader.VersionAtLeast(2, 6)) {
        p.Family2 = s.Word(0x28);
    }
    // From 3.0 a count byte of FFh means the word further on holds it.
    if (reader.VersionAtLeast(3, 0)) {
        // This must follow the byte reads above, since it tests their result. A processor with 256
        // threads has FFh in the byte and 256 in the word. Tables older than 3.0 keep 255 as a
        // literal count.
        if (p.CoreCount == 0xFF) {
            p.CoreCount = s.Word(0x2A);
        }
        if (p.CoreEnabled == 0xFF) {
            p.CoreEnabled = s.Word(0x2C);
        }
        if (p.ThreadCount == 0xFF) {
            p.ThreadCount = s.Word(0x2E);
        }
    }
    if (reader.VersionAtLeast(3, 6)) {
        p.ThreadEnabled = s.Word(0x30);
    }
    if (reader.VersionAtLeast(3, 8)) {
        p.SocketType = s.String(0x32);
    }
    return p;
}

// The initialisers follow the member order of the record rather than the table order, which is why
// the byte at 0x09 comes before the word at 0x07. Reordering the members of the record would
// silently mix up values of compatible types.
TSMBIOS_MemoryModule DecodeMemoryModule(const StructureView& s) {
    return {s.String(0x04), s.Byte(0x06), s.Byte(0x09), s.Word(0x07)};
}

// A cache size word or dword: the top bit selects 64 KiB granularity instead of 1 KiB.
std::uint32_t CacheKilobytes(std::uint32_t value, int topBit) {
    // With topBit 15, 0x8010 is 16 units of 64 KiB, giving 1024, while 0x0200 has the bit clear
    // and gives 512. The same code serves the dword form with topBit 31.
    const std::uint32_t granularityBit = 1u << topBit;
    const std::uint32_t count = value & (granularityBit - 1);
    return (value & granularityBit) ? count * 64 : count;
}

TSMBIOS_Cache DecodeCache(const StructureView& s, const TSMBIOS& reader) {
    TSMBIOS_Cache c;
    c.Designation = s.String(0x04);
    const std::uint16_t maxSize = s.Word(0x07), installedSize = s.Word(0x09);
    c.MaxSize = CacheKilobytes(maxSize, 15);
    c.InstalledSize = CacheKilobytes(installedSize, 15);
    // A word of FFFFh says the size does not fit and the dword has it. Each of the two sizes is
    // tested separately, as only one may overflow. In tables before 3.1 the word is decoded as it
    // stands, giving 32767 * 64 = 2097088 KiB.
    if (reader.VersionAtLeast(3, 1)) {
        if (maxSize == 0xFFFF) {
            c.MaxSize = CacheKilobytes(s.Dword(0x13), 31);
        }
        if (installedSize == 0xFFFF) {
            c.InstalledSize = CacheKilobytes(s.Dword(0x17), 31);
        }
    }
    c.SRAMType = s.Word(0x0D);
    c.Speed = s.Byte(0x0F);
    c.Typ = s.Byte(0x11);
    c.Associativity = s.Byte(0x12);
    return c;
}

// As in DecodeMemoryModule, the order is that of the record: both designator strings first, then
// the connector and port type bytes.
TSMBIOS_Port DecodePort(const StructureView& s) {
    return {s.String(0x04), s.String(0x06), s.Byte(0x05), s.Byte(0x07), s.Byte(0x08)};
}

TSMBIOS_Slot DecodeSlot(const StructureView& s, const TSMBIOS& reader) {
    TSMBIOS_Slot slot;
    slot.Designation = s.String(0x04);
    slot.Typ = s.Byte(0x05);
    slot.DataBus = s.Byte(0x06);
    slot.Usage = s.Byte(0x07);
    slot.Length = s.Byte(0x08);
    slot.ID = s.Word(0x09);
    if (reader.VersionAtLeast(2, 6)) {
        slot.SegmentGroup = s.Word(0x0D);
        slot.BusNumber = s.Byte(0x0F);
        // Device and function share a byte in PCI fashion, five bits above three: 0xFA is device
        // 31, function 2.
        slot.DevNumber = static_cast<std::uint8_t>(s.Byte(0x10) >> 3);
        slot.FuncNumber = static_cast<std::uint8_t>(s.Byte(0x10) & 0x07);
    }
    if (reader.VersionAtLeast(3, 2)) {
        slot.DataBusWidth = s.Byte(0x11);
        slot.PeerGroupingCount = s.Byte(0x12);
        // Each peer group takes five bytes, copied unparsed. The count comes from the table and
        // may claim more than the structure holds, so each byte is checked and missing ones are
        // left out instead of being stored as zeros.
        for (std::size_t i = 0; i < std::size_t{slot.PeerGroupingCount} * 5; ++i) {
            if (s.Has(0x13 + i, 1)) {
                slot.PeerGroups.push_back(s.Byte(0x13 + i));
            }
        }
    }
    if (reader.VersionAtLeast(3, 4)) {
        // The 3.4 fields sit behind the variable-length groups, so their position depends on the
        // count: two groups put Info at 0x13 + 10 = 0x1D. The count has been read by now, since a
        // 3.4 table also passes the 3.2 check. The stated count is used here, not the number of
        // bytes actually stored.
        const std::size_t after = 0x13 + std::size_t{slot.PeerGroupingCount} * 5;
        slot.Info = s.Byte(after);
        slot.PhysWidth = s.Byte(after + 1);
        slot.Pitch = s.Word(after + 2);
    }
    return slot;
}

// Voltage, temperature and current probes share this layout, so one decoder serves types 26, 28
// and 29. The readings stay raw words; their units depend on the probe type.
TSMBIOS_Probe DecodeProbe(const StructureView& s) {
    TSMBIOS_Probe p;
    p.Description = s.String(0x04);
    // The low five bits are the location and the high three the status: 0x67 splits into location
    // 7 and status 3.
    p.Location = s.Byte(0x05) & 0x1F;
    p.Status = static_cast<std::uint8_t>(s.Byte(0x05) >> 5);
    p.Max = s.Word(0x06);
    p.Min = s.Word(0x08);
    p.Resolution = s.Word(0x0A);
    p.Tolerance = s.Word(0x0C);
    p.Accuracy = s.Word(0x0E);
    p.NominalValue = s.Word(0x14);
    return p;
}

TSMBIOS_CoolingDevice DecodeCoolingDevice(const StructureView& s, const TSMBIOS& reader) {
    TSMBIOS_CoolingDevice c;
    c.TemperatureProbeHandle = s.Word(0x04);
    // Packed like the probe byte, with the device type in the low five bits and the status in the
    // high three.
    c.Typ = s.Byte(0x06) & 0x1F;
    c.Status = static_cast<std::uint8_t>(s.Byte(0x06) >> 5);
    c.GroupUnit = s.Byte(0x07);
    c.NominalSpeed = s.Word(0x0C);
    if (reader.VersionAtLeast(2, 7)) {
        c.Description = s.String(0x0E);
    }
    return c;
}

TSMBIOS_Battery DecodeBattery(const StructureView& s) {
    TSMBIOS_Battery b;
    b.Location = s.String(0x04);
    b.Manufacturer = s.String(0x05);
    b.ManufacturerDate = s.String(0x06);
    b.SerialNumber = s.String(0x07);
    b.DeviceName = s.String(0x08);
    b.DeviceChemistry = s.Byte(0x09);
    // The capacity is stored as read. Its multiplier is kept in DesignCapacityMultiplier and is
    // not applied here.
    b.DesignCapacity = s.Word(0x0A);
    b.DesignVoltage = s.Word(0x0C);
    b.SBDSVersionNumber = s.String(0x0E);
    b.MaxErrorInBatData = s.Byte(0x0F);
    b.SBDSSerialNumber = s.Word(0x10);
    b.SBDSManufactureDate = s.Word(0x12);
    b.SBDSDeviceChemistry = s.String(0x14);
    b.DesignCapacityMultiplier = s.Byte(0x15);
    b.OEMSpec = s.Dword(0x16);
    return b;
}

TSMBIOS_ManagementDevice DecodeManagementDevice(const StructureView& s) {
    return {s.String(0x04), s.Byte(0x05), s.Dword(0x06), s.Byte(0x0A)};
}

TSMBIOS_OnBoardDeviceEx DecodeOnBoardDeviceEx(const StructureView& s) {
    TSMBIOS_OnBoardDeviceEx d;
    d.DeviceName = s.String(0x04);
    // Bit 7 is the enabled flag and must be masked off the type: 0x85 is type 5, enabled.
    d.Typ = s.Byte(0x05) & 0x7F;
    d.Status = (s.Byte(0x05) & 0x80) != 0;
    d.Instance = s.Byte(0x06);
    d.SegmentGroupNumber = s.Word(0x07);
    d.BusNumber = s.Byte(0x09);
    d.DeviceNumber = static_cast<std::uint8_t>(s.Byte(0x0A) >> 3);
    d.FunctionNumber = static_cast<std::uint8_t>(s.Byte(0x0A) & 0x07);
    return d;
}

TSMBIOS_TPMDevice DecodeTpmDevice(const StructureView& s) {
    TSMBIOS_TPMDevice t;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint8_t c = s.Byte(0x04 + i);
        // The four vendor bytes are a fixed field without a terminator. Keeping just printable
        // ASCII drops zero padding, so 'A', 'B', 'C', 0 gives "ABC".
        if (c >= 0x20 && c < 0x7F) {
            t.VendorID += static_cast<char>(c);
        }
    }
    t.MajorSpecVersion = s.Byte(0x08);
    t.MinorSpecVersion = s.Byte(0x09);
    t.FirmwareVersion1 = s.Dword(0x0A);
    t.FirmwareVersion2 = s.Dword(0x0E);
    t.Description = s.String(0x12);
    t.Chars = s.Qword(0x13);
    t.OEMDef = s.Dword(0x1B);
    return t;
}

}  // namespace

// Makes one pass over the index and appends to the lists in values_ without clearing them, so a
// second run on the same values_ would duplicate the records. Memory devices, type 17, are left to
// DecodeMemoryDevices.
void TOrdex_SMBIOS::DecodeLists() {
    auto& v = values_;
    for (const auto& entry : reader_.Tables()) {
        const StructureView s(reader_, entry);
        switch (entry.Header.Typ) {
            case 4:
                v.Processors.push_back(DecodeProcessor(s, reader_));
                break;
            case 6:
                v.MemoryModules.push_back(DecodeMemoryModule(s));
                break;
            case 7:
                v.Caches.push_back(DecodeCache(s, reader_));
                break;
            case 8:
                v.Ports.push_back(DecodePort(s));
                break;
            case 9:
                v.Slots.push_back(DecodeSlot(s, reader_));
                break;
            case 10:
                // Two bytes per device: type with the enabled flag in bit 7, and the name's string number.
                for (std::size_t at = 0x04; s.Has(at, 2); at += 2) {
                    const std::uint8_t typ = s.Byte(at);
                    v.OnBoardDevices.push_back(
                        {s.String(at + 1), static_cast<std::uint8_t>(typ & 0x7F), (typ & 0x80) != 0});
                }
                break;
            case 22:
                v.Batteries.push_back(DecodeBattery(s));
                break;
            case 26:
                v.VoltageProbes.push_back(DecodeProbe(s));
                break;
            case 27:
                v.CoolingDevices.push_back(DecodeCoolingDevice(s, reader_));
                break;
            case 28:
                v.TemperatureProbes.push_back(DecodeProbe(s));
                break;
            case 29:
                v.CurrentProbes.push_back(DecodeProbe(s));
                break;
            case 34:
                v.ManagementDevices.push_back(DecodeManagementDevice(s));
                break;
            case 41:
                v.OnBoardDevicesEx.push_back(DecodeOnBoardDeviceEx(s));
                break;
            case 43:
                v.TPMDevices.push_back(DecodeTpmDevice(s));
                break;
            default:
                break;
        }
    }
}

// Type numbers from 128 up are defined by each manufacturer for itself, so these layouts hold only
// on HP machines. SystemManufacturer must already be decoded when this runs, or nothing is read.
void TOrdex_SMBIOS::DecodeVendorTypes() {
    if (!IsHpManufacturer(values_.SystemManufacturer)) {
        return;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const auto& entry : reader_.Tables()) {
        const StructureView s(reader_, entry);
        // The first structure that yields some text wins. One whose strings are all blank leaves
        // the field empty, so a later one can still fill it.
        if (entry.Header.Typ == 204 && values_.HPProLiantSystemRackLocator.empty()) {
            // Rack name, enclosure name, enclosure model, enclosure serial, then the bay byte.
            std::string text;
            for (std::size_t at = 0x04; at <= 0x07; ++at) {
                const std::string part = s.String(at);
                if (!part.empty()) {
                    // The separator goes in only between non-empty parts: "R1", "", "M2", ""
                    // becomes "R1 / M2".
                    text += (text.empty() ? "" : " / ") + part;
                }
            }
            values_.HPProLiantSystemRackLocator = text;
        } else if (entry.Header.Typ == 209) {
            // Eight bytes per NIC: PCI bus, device and function, then the MAC address.
            for (std::size_t at = 0x04; s.Has(at, 8); at += 8) {
                TSMBIOS_HP_204 nic;
                nic.BusNumber = s.Byte(at);
                // Kept packed as one byte, unlike the split device and function numbers of a slot.
                nic.DeviceFunction = s.Byte(at + 1);
                for (std::size_t i = 0; i < 6; ++i) {
                    const std::uint8_t b = s.Byte(at + 2 + i);
                    // Starting from a std::string makes each + append a character; with a bare
                    // literal it would be pointer arithmetic. A byte of 0x3F adds "3F", preceded
                    // by a colon except for the first.
                    nic.MAC += std::string(i ? ":" : "") + kHex[b >> 4] + kHex[b & 0x0F];
                }
                values_.HP209.push_back(std::move(nic));
            }
        } else if (entry.Header.Typ == 221) {
            values_.HP221.push_back({s.StringNumber(1), s.StringNumber(2)});
        }
    }
}

}  // namespace inventory
