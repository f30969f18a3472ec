// Event message tables of the SEL decoder: one table of templates per
// sensor type and event/reading type, indexed by the event offset, and the
// two lookup tables that lead from an event to its message table.
// Generated once from the message texts; edit with care.
// clang-format off
#include "seldecoder.h"

namespace {

// Supplies the sentence and severity for an event, one pair for assertion and one for deassertion.
// LookupEventMessage searches g_SpecificTable by sensor type and reading type, then g_GeneralTable
// by reading type alone, and uses the event offset, or a value put in its place, as index into the
// row's message table. The position of an entry is therefore its meaning, and entries must not be
// reordered or removed. Each "%s" receives the name built under the row's name rule. Array bound,
// row count and the count in g_CslfMessageTables have to agree.
const CslfMessageEntry ThresholdTemperature[12] = {
    {3, "The %s temperature is less than the lower warning threshold.",
     2, "The %s temperature is within the allowable range."},
    {4, "The %s temperature is less than the lower critical threshold.",
     2, "The %s temperature is within the allowable range."},
    {4, "The %s temperature is less than the lower critical threshold.",
     3, "The %s temperature is less than the lower warning threshold."},
    {3, "The %s temperature is less than the lower warning threshold.",
     2, "The %s temperature is within the allowable range."},
    {5, "The %s temperature is less than the lower critical threshold.",
     2, "The %s temperature is within the allowable range."},
    {2, "The %s temperature is within the allowable range.",
     2, "The %s temperature is within the allowable range."},
    {2, "The %s temperature is within the allowable range.",
     2, "The %s temperature is within the allowable range."},
    {3, "The %s temperature is greater than the upper warning threshold.",
     2, "The %s temperature is within the allowable range."},
    {3, "The %s temperature is greater than the upper warning threshold.",
     2, "The %s temperature is within the allowable range."},
    {4, "The %s temperature is greater than the upper critical threshold.",
     3, "The %s temperature is greater than the upper warning threshold."},
    {4, "The %s temperature is greater than the upper critical threshold.",
     2, "The %s temperature is within the allowable range."},
    {5, "The %s temperature is greater than the upper critical threshold.",
     2, "The %s temperature is within the allowable range."},
};

// Entries 2 and 9 are the only ones whose deassertion is still a warning, severity 3: a value that
// leaves the critical range can remain past the warning threshold. The lookup reads these
// deassertions only if the SDR's threshold mask has bit 0 (entry 2) or bit 3 (entry 9); otherwise
// it switches to entry 0 and reports the allowable range with severity 2.
const CslfMessageEntry ThresholdVoltage[12] = {
    {3, "The %s voltage is less than the lower warning threshold.",
     2, "The %s voltage is within the allowable range."},
    {4, "The %s voltage is less than the lower critical threshold.",
     2, "The %s voltage is within the allowable range."},
    {4, "The %s voltage is less than the lower critical threshold.",
     3, "The %s voltage is less than the lower warning threshold."},
    {3, "The %s voltage is less than the lower warning threshold.",
     2, "The %s voltage is within the allowable range."},
    {5, "The %s voltage is less than the lower critical threshold.",
     2, "The %s voltage is within the allowable range."},
    {2, "The %s voltage is within the allowable range.",
     2, "The %s voltage is within the allowable range."},
    {2, "The %s voltage is within the allowable range.",
     2, "The %s voltage is within the allowable range."},
    {3, "The %s voltage is greater than the upper warning threshold.",
     2, "The %s voltage is within the allowable range."},
    {3, "The %s voltage is greater than the upper warning threshold.",
     2, "The %s voltage is within the allowable range."},
    {4, "The %s voltage is greater than the upper critical threshold.",
     3, "The %s voltage is greater than the upper warning threshold."},
    {4, "The %s voltage is greater than the upper critical threshold.",
     2, "The %s voltage is within the allowable range."},
    {5, "The %s voltage is greater than the upper critical threshold.",
     2, "The %s voltage is within the allowable range."},
};

// Example for sensor type 0x03: record byte 12 = 0x81 and a low nibble of 9 in byte 13 are a
// deassertion at offset 9. With mask 0x08 the text is "greater than the upper warning threshold"
// with severity 3. With mask 0x00, or without an SDR, entry 0 gives "within the allowable range"
// with severity 2.
const CslfMessageEntry ThresholdCurrent[12] = {
    {3, "The %s current is less than the lower warning threshold.",
     2, "The %s current is within the allowable range."},
    {4, "The %s current is less than the lower critical threshold.",
     2, "The %s current is within the allowable range."},
    {4, "The %s current is less than the lower critical threshold.",
     3, "The %s current is less than the lower warning threshold."},
    {3, "The %s current is less than the lower warning threshold.",
     2, "The %s current is within the allowable range."},
    {5, "The %s current is less than the lower critical threshold.",
     2, "The %s current is within the allowable range."},
    {2, "The %s current is within the allowable range.",
     2, "The %s current is within the allowable range."},
    {2, "The %s current is within the allowable range.",
     2, "The %s current is within the allowable range."},
    {3, "The %s current is greater than the upper warning threshold.",
     2, "The %s current is within the allowable range."},
    {3, "The %s current is greater than the upper warning threshold.",
     2, "The %s current is within the allowable range."},
    {4, "The %s current is greater than the upper critical threshold.",
     3, "The %s current is greater than the upper warning threshold."},
    {4, "The %s current is greater than the upper critical threshold.",
     2, "The %s current is within the allowable range."},
    {5, "The %s current is greater than the upper critical threshold.",
     2, "The %s current is within the allowable range."},
};

// Two kinds of events arrive here: those of sensor type 0x07 itself, and those of type 0x01 whose
// SDR names entity 0x03, which the lookup moves to 0x07. The move needs the SDR; without one, such
// a temperature event uses ThresholdTemperature. The sentences already contain "CPU", so the
// inserted name only has to complete it.
const CslfMessageEntry CpuThresholdTemperature[12] = {
    {3, "CPU %s temperature is less than the lower warning threshold.",
     2, "CPU %s temperature is within the allowable range."},
    {4, "CPU %s temperature is less than the lower critical threshold.",
     2, "CPU %s temperature is within the allowable range."},
    {4, "CPU %s temperature is less than the lower critical threshold.",
     3, "CPU %s temperature is less than the lower warning threshold."},
    {3, "CPU %s temperature is less than the lower warning threshold.",
     2, "CPU %s temperature is within the allowable range."},
    {5, "CPU %s temperature is less than the lower critical threshold.",
     2, "CPU %s temperature is within the allowable range."},
    {2, "CPU %s temperature is within the allowable range.",
     2, "CPU %s temperature is within the allowable range."},
    {2, "CPU %s temperature is within the allowable range.",
     2, "CPU %s temperature is within the allowable range."},
    {3, "CPU %s temperature is greater than the upper warning threshold.",
     2, "CPU %s temperature is within the allowable range."},
    {3, "CPU %s temperature is greater than the upper warning threshold.",
     2, "CPU %s temperature is within the allowable range."},
    {4, "CPU %s temperature is greater than the upper critical threshold.",
     3, "CPU %s temperature is greater than the upper warning threshold."},
    {4, "CPU %s temperature is greater than the upper critical threshold.",
     2, "CPU %s temperature is within the allowable range."},
    {5, "CPU %s temperature is greater than the upper critical threshold.",
     2, "CPU %s temperature is within the allowable range."},
};

// Two rows share this table: the one for sensor type 0x04 and the first row of g_GeneralTable,
// which takes threshold events of sensor types without a threshold row of their own. A change of
// wording shows in both places.
const CslfMessageEntry ThresholdFan[12] = {
    {3, "Fan %s RPM is operating less than the lower warning threshold.",
     2, "Fan %s RPM is operating within the allowable range."},
    {4, "Fan %s RPM is operating less than the lower critical threshold.",
     2, "Fan %s RPM is operating within the allowable range."},
    {4, "Fan %s RPM is operating less than the lower critical threshold.",
     3, "Fan %s RPM is operating less than the lower warning threshold."},
    {3, "Fan %s RPM is operating less than the lower warning threshold.",
     2, "Fan %s RPM is operating within the allowable range."},
    {5, "Fan %s RPM is operating less than the lower critical threshold.",
     2, "Fan %s RPM is operating within the allowable range."},
    {2, "Fan %s RPM is operating within the allowable range.",
     2, "Fan %s RPM is operating within the allowable range."},
    {2, "Fan %s RPM is operating within the allowable range.",
     2, "Fan %s RPM is operating within the allowable range."},
    {3, "Fan %s RPM is operating greater than the upper warning threshold.",
     2, "Fan %s RPM is operating within the allowable range."},
    {3, "Fan %s RPM is operating greater than the upper warning threshold.",
     2, "Fan %s RPM is operating within the allowable range."},
    {4, "Fan %s RPM is operating greater than the upper critical threshold.",
     3, "Fan %s RPM is operating greater than the upper warning threshold."},
    {4, "Fan %s RPM is operating greater than the upper critical threshold.",
     2, "Fan %s RPM is operating within the allowable range."},
    {5, "Fan %s RPM is operating greater than the upper critical threshold.",
     2, "Fan %s RPM is operating within the allowable range."},
};

// Reading type 0x03 has two offsets, state deasserted (0) and state asserted (1). Byte 12 = 0x03
// with offset 1 is the alarm, severity 4; byte 12 = 0x83 with offset 1 takes it back with severity
// 2. The lookup's move to the processor tables covers reading type 0x01 only, so type 0x01 sensors
// on a processor stay here.
const CslfMessageEntry Discrete3Temperature[2] = {
    {2, "The %s temperature is within the allowable range.",
     2, "The %s temperature is outside of the allowable range."},
    {4, "The %s temperature is outside of the allowable range.",
     2, "The %s temperature is within the allowable range."},
};

// Only offsets 0 and 1 exist. A higher offset matches neither this row nor a general one, since
// g_GeneralTable has no row for reading type 0x03, and the result is the "unknown event" text.
const CslfMessageEntry Discrete3Voltage[2] = {
    {2, "The %s voltage is within the allowable range.",
     2, "The %s voltage is outside of the allowable range."},
    {4, "The %s voltage is outside of the allowable range.",
     2, "The %s voltage is within the allowable range."},
};

// The two entries mirror each other: deasserting one state uses the sentence of the other. Only
// the assertion of offset 1 raises the severity to 4; the other three cases have severity 2.
const CslfMessageEntry Discrete3Current[2] = {
    {2, "The %s current is within the allowable range.",
     2, "The %s current is outside of the allowable range."},
    {4, "The %s current is outside of the allowable range.",
     2, "The %s current is within the allowable range."},
};

// Reached by sensor type 0x07 alone. Unlike CpuThresholdTemperature it gets no events moved over
// from type 0x01, because that move is tied to reading type 0x01.
const CslfMessageEntry CpuDiscrete3Temperature[2] = {
    {2, "CPU %s temperature is within the allowable range.",
     2, "CPU %s temperature is outside of the allowable range."},
    {4, "CPU %s temperature is outside of the allowable range.",
     2, "CPU %s temperature is within the allowable range."},
};

// Discrete counterpart of ThresholdFan: it only tells inside from outside the range, so it has one
// alarm severity, 4 for offset 1, where the threshold table grades from 3 to 5.
const CslfMessageEntry Discrete3Fan[2] = {
    {2, "Fan %s RPM is operating within the allowable range.",
     2, "Fan %s RPM is operating outside of the allowable operating range."},
    {4, "Fan %s RPM is operating outside of the allowable operating range",
     2, "Fan %s RPM is operating within the allowable range."},
};

// Reading type 0x08 reports absence at offset 0 and presence at offset 1. A removed fan has
// severity 4 only as an assertion of offset 0; the same sentence as deassertion of offset 1 has
// severity 2. The row lies in the specific table and so wins over GenericType8.
const CslfMessageEntry Discrete8Fan[2] = {
    {4, "Fan %s is removed.",
     2, "Fan %s was inserted."},
    {2, "Fan %s was inserted.",
     2, "Fan %s is removed."},
};

// The eight offsets are the redundancy states of reading type 0x0B. The texts speak of the fans as
// a group and have no placeholder. Both directions use the same sentence, so a deassertion can be
// told apart only by its severity, which is 2 throughout.
const CslfMessageEntry FanRedundancy[8] = {
    {2, "The fans are redundant.",
     2, "The fans are redundant."},
    {4, "Fan redundancy is lost.",
     2, "Fan redundancy is lost."},
    {3, "Fan redundancy is degraded.",
     2, "Fan redundancy is degraded."},
    {2, "The fans are not redundant.",
     2, "The fans are not redundant."},
    {2, "The fans are not redundant.",
     2, "The fans are not redundant."},
    {4, "The fans are not redundant. Insufficient resources to maintain normal operations.",
     2, "The fans are not redundant. Insufficient resources to maintain normal operations."},
    {3, "Fan redundancy is degraded.",
     2, "Fan redundancy is degraded."},
    {3, "Fan redundancy is degraded.",
     2, "Fan redundancy is degraded."},
};

// Offsets 0 to 6 name the area concerned, severity 4 when asserted and 2 when cleared. Offset 0
// arrives here only if bits 7 and 6 of ed1 are not 10; with 10 the lookup goes to
// SpecialIntrusion, which also tells the power state.
const CslfMessageEntry SpecificIntrusion[7] = {
    {4, "The chassis is open.",
     2, "The chassis is closed."},
    {4, "The drive bay is open.",
     2, "The drive bay is closed."},
    {4, "The I/O card area is open.",
     2, "The I/O card area is closed."},
    {4, "The processor area is open.",
     2, "The processor area is closed."},
    {4, "The LAN is connected.",
     2, "The LAN is disconnected."},
    {4, "Unauthorized docking is detected.",
     2, "The docking is authorized."},
    {4, "The fan area is open.",
     2, "The fan area is closed."},
};

// Sits behind internal reading type 0xF1, which the lookup sets for sensor type 0x05 when the
// offset is 0 and bits 7 and 6 of ed1 are 10. ed1 = 0x80 is such a case: the offset stays 0 and
// entry 0 is read.
const CslfMessageEntry SpecialIntrusion[2] = {
    {4, "The chassis is open while the power is on.",
     2, "The chassis is closed while the power is on."},
    {4, "The chassis is open while the power is off.",
     2, "The chassis is closed while the power is off."},
};

// Password and secure mode events for sensor type 0x06, offsets 0 to 5. They rank as warnings, 3
// on assertion and 2 on deassertion, and without a placeholder they do not identify a sensor.
const CslfMessageEntry SpecificType6[6] = {
    {3, "A secure mode violation detected.",
     2, "A secure mode violation was corrected."},
    {3, "User password violation detected.",
     2, "User password violation was corrected."},
    {3, "A setup password violation detected.",
     2, "A setup password violation was corrected."},
    {3, "The network boot password violation detected.",
     2, "The network boot password violation was corrected."},
    {3, "A password violation detected.",
     2, "A password violation was corrected."},
    {3, "An Out-of-band password violation detected.",
     2, "An Out-of-band password violation was corrected."},
};

// For reading type 0x6F LocationText returns the bare processor number, which completes "CPU %s":
// offset 0 with ed1 0x80 and ed2 0x02 gives "CPU 2 has an internal error (IERR)." Offset 7 runs
// the other way round from its neighbours: presence is the normal state, so its deassertion, an
// absent processor, has severity 4.
const CslfMessageEntry SpecificProcessor[11] = {
    {4, "CPU %s has an internal error (IERR).",
     2, "CPU %s is operating correctly."},
    {4, "CPU %s has a thermal trip (over-temperature) event.",
     2, "CPU %s is operating correctly."},
    {4, "CPU %s has failed the built-in self-test (BIST).",
     2, "CPU %s is operating correctly."},
    {4, "CPU %s is stuck in POST.",
     2, "CPU %s is operating correctly."},
    {4, "CPU %s failed to initialize or start.",
     2, "CPU %s is operating correctly."},
    {4, "CPU %s configuration is unsupported.",
     2, "CPU %s is configured correctly."},
    {4, "Unrecoverables CPU complex error detected on CPU %s.",
     2, "CPU %s is operating correctly."},
    {2, "CPU %s is present.",
     4, "CPU %s is absent."},
    {3, "CPU %s is disabled.",
     2, "CPU %s is enabled."},
    {2, "CPU %s terminator is present.",
     2, "CPU %s terminator is absent."},
    {3, "CPU %s is throttled.",
     2, "CPU %s is operating correctly."},
};

// The sentence is almost entirely the name. ProcessorLocation makes it from the probe name and the
// processor number, for example "CPU 2 Status", and the entry adds a full stop, or " detected" at
// offset 6. The severities follow the state order of GenericType7: 2, 3, 4, 5, 3, 4, 5, 1, 1.
const CslfMessageEntry Discrete7Processor[9] = {
    {2, "%s.",
     2, "%s."},
    {3, "%s.",
     2, "%s."},
    {4, "%s.",
     2, "%s."},
    {5, "%s.",
     2, "%s."},
    {3, "%s.",
     2, "%s."},
    {4, "%s.",
     2, "%s."},
    {5, "%s detected.",
     2, "%s."},
    {1, "%s.",
     1, "%s."},
    {1, "%s.",
     1, "%s."},
};

// Some events of this type leave before the search: offset 1 goes to PowerSupplyOffset1 when the
// upper nibble of ed1 is 8, offset 6 goes to PowerSupplyOffset6, and other offsets go to
// SpecificVRM when the SDR names entity 0x03. Entry 6 has to stay all the same, because it keeps
// offset 7 at its index.
const CslfMessageEntry SpecificPowerSupply[8] = {
    {2, "Power supply %s is present.",
     4, "Power supply %s is absent."},
    {4, "Power supply %s failed.",
     2, "Power supply %s is operating normally."},
    {3, "A predictive failure detected on power supply %s.",
     2, "Power supply %s is operating normally."},
    {4, "The power input for power supply %s is lost.",
     2, "The power input for power supply %s has been restored."},
    {4, "The power input for power supply %s is outside of the allowable range.",
     2, "The power input for power supply %s has been restored."},
    {3, "The power input for power supply %s is outside of the allowable range, but it is attached to the system.",
     2, "The power input for power supply %s has been restored."},
    {4, "Power supply %s is incorrectly configure.",
     2, "Power supply %s is configured correctly."},
    {3, "Power supply %s is operating at 110 volts, and could cause a circuit breaker fault.",
     2, "Power supply %s operating at 110 volts has been acknowledged by user."},
};

// Indexed by ed2 instead of the event offset. ed1 = 0x81 with ed2 = 0x02 selects entry 2, the
// temperature warning with severity 3. An ed2 of 8 or more exceeds the row count, no general row
// has reading type 0xF1, and the message becomes "unknown event".
const CslfMessageEntry PowerSupplyOffset1[8] = {
    {4, "Power supply %s failed.",
     2, "Power supply %s is operating normally."},
    {4, "Can not communicate with power supply %s.",
     2, "Communications are restored for power supply %s."},
    {3, "The temperature for power supply %s is outside of the allowable range.",
     2, "Power supply %s is operating normally."},
    {4, "The temperature for power supply %s is outside of the allowable range.",
     2, "Power supply %s is operating normally."},
    {4, "An under voltage fault detected on power supply %s.",
     2, "Power supply %s is operating normally."},
    {4, "An over voltage fault detected on power supply %s.",
     2, "Power supply %s is operating normally."},
    {4, "An over current fault detected on power supply %s.",
     2, "Power supply %s is operating normally."},
    {4, "Fan failure detected on power supply %s.",
     2, "Power supply %s is operating normally."},
};

// The lookup sets the offset to 0 for this table, so one entry is enough. Its placeholder takes a
// whole sentence from LocationText, as in "A power supply wattage mismatch is detected. Power
// Supply 2 is rated for 750 watts."
const CslfMessageEntry PowerSupplyOffset6[1] = {
    {4, "A power supply wattage mismatch is detected. %s",
     2, "Power supply wattage mismatch was corrected."},
};

// Used for sensor type 0x08 when the SDR names entity 0x03, under internal reading type 0xF2. The
// redirects for offset 6 and for offset 1 with detail bytes are made earlier and win. Offset 7
// lies beyond the seven entries and yields "unknown event". The name stands alone, without "power
// supply" before it.
const CslfMessageEntry SpecificVRM[7] = {
    {2, "%s is present.",
     4, "%s is absent."},
    {4, "%s failed.",
     2, "%s is operating normally."},
    {3, "A predictive failure detected on %s.",
     2, "%s is operating normally."},
    {4, "The power input for %s is lost.",
     2, "The power input for %s has been restored."},
    {4, "The power input for %s is outside of the allowable range.",
     2, "The power input for %s has been restored."},
    {3, "The power input for %s is outside of the allowable range, but it is attached to the system.",
     2, "The power input for %s has been restored."},
    {4, "%s is incorrectly configure.",
     2, "%s is configured correctly."},
};

// Unlike in FanRedundancy, deasserting a lost or degraded state reports that the supplies are
// redundant again. Deasserting offset 0 says they are not. Offsets 3 and 4 keep their sentence in
// both directions.
const CslfMessageEntry PowerSupplyRedundancy[8] = {
    {2, "The power supplies are redundant.",
     2, "The power supplies are not redundant."},
    {4, "Power supply redundancy is lost.",
     2, "The power supplies are redundant."},
    {3, "Power supply redundancy is degraded.",
     2, "The power supplies are redundant."},
    {2, "The power supplies are not redundant.",
     2, "The power supplies are not redundant."},
    {2, "The power supplies are not redundant.",
     2, "The power supplies are not redundant."},
    {4, "The power supplies are not redundant. Insufficient resources to maintain normal operations.",
     2, "The power supplies are redundant."},
    {3, "Power supply redundancy is degraded.",
     2, "The power supplies are redundant."},
    {3, "Power supply redundancy is degraded.",
     2, "The power supplies are redundant."},
};

// Switching off and power cycling are plain information, severity 1 in both directions. Offsets 2
// to 6 are faults with severity 4, and offset 7, a predicted failure, is a warning with severity
// 3. Offset 0 stands for the off state, so its deassertion means on.
const CslfMessageEntry SpecificType9[8] = {
    {1, "Power unit %s is off.",
     1, "Power unit %s is on."},
    {1, "Power unit %s was power cycled.",
     1, "Power unit %s was power cycled."},
    {4, "Could not power down 240VA on power unit %s.",
     2, "Power unit %s is on"},
    {4, "An interlock power down error detected on power uint %s.",
     2, "An interlock power down error was corrected for power unit %s."},
    {4, "Power lost on power uint %s.",
     2, "Power restored on power uint %s."},
    {4, "Soft power control failure detected on power unit %s.",
     2, "Soft power control restored on power uint %s."},
    {4, "A failure detected on power unit %s.",
     2, "Power unit %s is operating normally."},
    {3, "A predictive failure detected on power unit %s.",
     2, "Power unit %s is operating normally."},
};

// The placeholder takes the DIMM location decoded from the event data: ed1 0xA0, ed2 0x10 and ed3
// 0x01 give "Memory Board B DIMM1". With offset 0 the message is a warning, severity 3. Offset 6
// means presence, so there the deassertion is the warning, with severity 3.
const CslfMessageEntry SpecificMemory[11] = {
    {3, "Persistent correctable memory errors detected on a memory device at location %s.",
     2, "Memory device at location %s is operating correctly."},
    {4, "Multi-bit memory errors detected on a memory device at location %s.",
     2, "Memory device at location %s is operating correctly."},
    {4, "Parity memory errors detected on a memory device at location %s.",
     2, "Memory device at location %s is operating correctly."},
    {4, "Stuck bit memory error detected on a memory device at location %s.",
     2, "Memory device at location %s is operating correctly."},
    {4, "Memory device at location %s is disabled.",
     2, "Memory device at location %s is enabled."},
    {4, "Persistent correctable memory error limit reached for a memory device at location %s.",
     2, "Persistent correctable memory error limit reset for a memory device at location %s."},
    {2, "Memory device at location %s is present.",
     3, "Memory device at location %s is absent."},
    {4, "Unsupported memory configuration; check memory device at location %s.",
     2, "Memory device at location %s is operating correctly."},
    {2, "Memory device at location %s is spare memory.",
     2, "Memory device at location %s is no longer spare memory."},
    {3, "Memory device at location %s is throttled.",
     2, "Memory device at location %s is operating correctly."},
    {4, "Memory device at location %s is over heating.",
     2, "Memory device at location %s is operating correctly."},
};

// Offsets 1 to 6 share one assertion sentence; only the severity, 3, 4, 5 and again 3, 4, 5, tells
// them apart. The states are the first seven of reading type 0x07. Offsets 7 and 8 are not covered
// here, so the search goes on to the general row and GenericType7.
const CslfMessageEntry Decrete7Memory[7] = {
    {2, "The persistent correctable memory error rate is at normal levels for a memory device at location %s.",
     2, "The persistent correctable memory error rate is at normal levels for a memory device at location %s."},
    {3, "Persistent correctable memory error rate has increased for a memory device at location %s.",
     2, "The persistent correctable memory error rate is at normal levels for a memory device at location %s."},
    {4, "Persistent correctable memory error rate has increased for a memory device at location %s.",
     2, "The persistent correctable memory error rate is at normal levels for a memory device at location %s."},
    {5, "Persistent correctable memory error rate has increased for a memory device at location %s.",
     2, "The persistent correctable memory error rate is at normal levels for a memory device at location %s."},
    {3, "Persistent correctable memory error rate has increased for a memory device at location %s.",
     2, "The persistent correctable memory error rate is at normal levels for a memory device at location %s."},
    {4, "Persistent correctable memory error rate has increased for a memory device at location %s.",
     2, "The persistent correctable memory error rate is at normal levels for a memory device at location %s."},
    {5, "Persistent correctable memory error rate has increased for a memory device at location %s.",
     2, "The persistent correctable memory error rate is at normal levels for a memory device at location %s."},
};

// Default for memory redundancy when neither ed2 nor the probe name points to spare, RAID or
// mirrored memory. A DIMM is named only by the assertions of offsets 1, 2, 6 and 7; the other
// sentences concern the memory as a whole.
const CslfMessageEntry MemoryRedundancy[8] = {
    {2, "The memory is redundant.",
     2, "The memory is redundant."},
    {4, "Memory redundancy is lost. Check memory device at location %s.",
     2, "Memory redundancy is lost."},
    {3, "Memory redundancy is degraded. Check memory device at location %s.",
     2, "Memory redundancy is degraded."},
    {2, "The memory is not redundant.",
     2, "The memory is not redundant."},
    {2, "The memory is not redundant.",
     2, "The memory is not redundant."},
    {4, "The memory is not redundant. Insufficient resources to maintain normal operations.",
     2, "The memory is not redundant. Insufficient resources to maintain normal operations."},
    {3, "Memory redundancy is degraded. Check memory device at location %s.",
     2, "Memory redundancy is degraded."},
    {3, "Memory redundancy is degraded. Check memory device at location %s.",
     2, "Memory redundancy is degraded."},
};

// Internal reading type 0xF1. It is chosen when the probe name contains "Spared", or at offset 0
// with bit 7 of ed1 and bit 2 of ed2 set. This test comes first, so ed2 = 0x05 counts as spare
// although the mirror bit is set too.
const CslfMessageEntry MemorySpare[8] = {
    {2, "Memory spare is redundant.",
     2, "Memory spare is redundant."},
    {4, "Memory spare redundancy is lost. Check memory device at location %s.",
     2, "Memory spare redundancy is lost."},
    {3, "Memory spare redundancy is degraded. Check memory device at location %s.",
     2, "Memory spare redundancy is degraded."},
    {2, "The memory is not redundant.",
     2, "The memory is not redundant."},
    {2, "The memory is not redundant.",
     2, "The memory is not redundant."},
    {4, "The memory is not redundant. Insufficient resources to maintain normal operations.",
     2, "The memory is not redundant. Insufficient resources to maintain normal operations."},
    {3, "Memory spare redundancy is degraded. Check memory device at location %s.",
     2, "Memory spare redundancy is degraded."},
    {3, "Memory spare redundancy is degraded. Check memory device at location %s.",
     2, "Memory spare redundancy is degraded."},
};

// Internal reading type 0xF2, tested last of the three kinds: bit 0 of ed2 at offset 0 with bit 7
// of ed1, or "Mirrored" in the probe name. The probe name comes from the SDR, so without one
// offsets above 0 cannot be recognised as mirror events and use MemoryRedundancy.
const CslfMessageEntry MemoryMirror[8] = {
    {2, "Memory mirror is redundant.",
     2, "Memory mirror is redundant."},
    {4, "Memory mirror redundancy is lost. Check memory device at location %s.",
     2, "Memory mirror redundancy is lost."},
    {3, "Memory mirror redundancy is degraded. Check memory device at location %s.",
     2, "Memory mirror redundancy is degraded."},
    {2, "The memory is not redundant.",
     2, "The memory is not redundant."},
    {2, "The memory is not redundant.",
     2, "The memory is not redundant."},
    {4, "The memory is not redundant. Insufficient resources to maintain normal operations.",
     2, "The memory is not redundant. Insufficient resources to maintain normal operations."},
    {3, "Memory mirror redundancy is degraded. Check memory device at location %s.",
     2, "Memory mirror redundancy is degraded."},
    {3, "Memory mirror redundancy is degraded. Check memory device at location %s.",
     2, "Memory mirror redundancy is degraded."},
};

// Internal reading type 0xF3, tested after spare and before mirror. ed1 = 0x80 with ed2 = 0x03
// therefore leads here, unless the probe name says "Spared", and entry 0 reports redundancy with
// severity 2. The offset is not changed by the redirect.
const CslfMessageEntry MemoryRAID[8] = {
    {2, "Memory RAID is redundant.",
     2, "Memory RAID is redundant."},
    {4, "Memory RAID redundancy is lost. Check memory device at location %s.",
     2, "Memory RAID redundancy is lost."},
    {3, "Memory RAID redundancy is degraded. Check memory device at location %s.",
     2, "Memory RAID redundancy is degraded."},
    {2, "The memory is not redundant.",
     2, "The memory is not redundant."},
    {2, "The memory is not redundant.",
     2, "The memory is not redundant."},
    {4, "The memory is not redundant. Insufficient resources to maintain normal operations.",
     2, "The memory is not redundant. Insufficient resources to maintain normal operations."},
    {3, "Memory RAID redundancy is degraded. Check memory device at location %s.",
     2, "Memory RAID redundancy is degraded."},
    {3, "Memory RAID redundancy is degraded. Check memory device at location %s.",
     2, "Memory RAID redundancy is degraded."},
};

// Same nine states as GenericTypeA, but a deassertion here means that the transition failed. It
// has severity 4 for offsets 0, 2, 3 and 4 and severity 3 for offset 1, where the generic table
// always has 2. The specific row is searched first, so memory gets this grading.
const CslfMessageEntry MemoryPower[9] = {
    {2, "Memory device at location %s transition to a running state.",
     4, "Memory device at location %s failed to transition to a running state."},
    {2, "Memory device at location %s is in test.",
     3, "Memory device at location %s failed to transition to in test."},
    {2, "Memory device at location %s is powered off.",
     4, "Memory device at location %s failed to power off."},
    {2, "Memory device at location %s is online.",
     4, "Memory device at location %s failed to transition to online."},
    {2, "Memory device at location %s is offline.",
     4, "Memory device at location %s failed to transition to offline."},
    {2, "Memory device at location %s is off-duty.",
     2, "Memory device at location %s is on-duty."},
    {3, "Memory device at location %s is in a degraded state.",
     2, "Memory device at location %s is in a full state."},
    {2, "Memory device at location %s is in a power save state.",
     2, "Memory device at location %s is in a power active state."},
    {4, "Memory device at location %s is not installed correctly.",
     2, "Memory device at location %s is installed correctly."},
};

// Drive events, offsets 0 to 8. Offset 0 is presence, so the serious direction is the deassertion,
// a removed drive with severity 4. Offsets 4 and 7 describe running work, and their deassertion
// means that it completed. Offset 8 has the same sentence in both directions.
const CslfMessageEntry SpecificTypeD[9] = {
    {2, "%s is installed.",
     4, "%s is removed."},
    {4, "Fault detected on %s.",
     2, "%s is operating normally."},
    {3, "A predictive failure detected on %s.",
     2, "%s is operating normally."},
    {3, "%s is the hot-spare drive.",
     2, "%s is no longer the hot-spare drive."},
    {3, "Consistency check is in progress for %s.",
     2, "Consistency check for %s completed."},
    {4, "%s is in the critical array.",
     2, "%s is no longer in the critical array."},
    {4, "%s is in the failed array.",
     2, "%s is no longer in the failed array."},
    {2, "Rebuild is in progress for %s.",
     2, "Rebuild completed for %s."},
    {3, "Rebuild was aborted for %s.",
     2, "Rebuild was aborted for %s."},
};

// Covers offsets 0 to 2. DecodeMessage handles offset 0x0F earlier, as a POST code with its own
// text. A direct call of CSLFLookupEventMessage has no such step, so there offset 0x0F ends as
// "unknown event", like offsets 3 to 14.
const CslfMessageEntry SpecificTypeF[3] = {
    {4, "POST error.",
     2, "POST error."},
    {4, "System firmware hang.",
     2, "System firmware hang."},
    {4, "System firmware in progress.",
     2, "System firmware in progress."},
};

// Only offset 0 has a placeholder, and LocationText matches this by decoding a memory location for
// sensor type 0x10 at offset 0 only. A placeholder added to another entry would also need a change
// there. A full log has severity 4, an almost full one 3, a cleared one 2.
const CslfMessageEntry SpecificType10[7] = {
    {4, "Persistent correctable memory error logging disabled for a memory device at location %s.",
     2, "Persistent correctable memory error logging enabled for a memory device at location %s."},
    {4, "Logging is disabled.",
     2, "Logging is enabled."},
    {2, "Log cleared.",
     2, "Log cleared."},
    {4, "All event logging is disabled.",
     2, "All event logging is enabled."},
    {4, "Log is full.",
     2, "Log is full."},
    {3, "Log is almost full.",
     2, "Log is almost full."},
    {4, "Could not create or initialize the system event log.",
     2, "The system event log was created or initialized succussfully."},
};

// System events without a sensor name. Only the unknown hardware failure at offset 2 is serious,
// severity 4; the others have severity 2 in both directions, including the deassertions that
// report a failed filter action or clock synchronisation.
const CslfMessageEntry SpecificType12[6] = {
    {2, "The system was reconfigured.",
     2, "The system was reconfigured."},
    {2, "OEM system boot.",
     2, "OEM system boot."},
    {4, "An unknown system hardware failure detected.",
     2, "The unknown system hardware failure was corrected."},
    {2, "An entry was added to auxilary log.",
     2, "An entry was removed from auxilary log."},
    {2, "A platform event filter action was executed.",
     2, "The platform event filter action failed."},
    {2, "The time-stamp clock is synchronized.",
     2, "The time-stamp clock could not be synchronized."},
};

// Bus errors with a PCI location. ed1 = 0xA4, ed2 = 0x1A and ed3 = 0x03 select entry 4 and give "A
// PCI parity error was detected on a component at bus 3 device 3 function 2." Offsets 0 and 6 name
// no component. Each assertion has severity 4 and each deassertion 2.
const CslfMessageEntry SpecificType13[11] = {
    {4, "The front panel NMI diagnostic interrupt was detected.",
     2, "The front panel NMI diagnostic interrupt was detected."},
    {4, "A bus time-out was detected on a component at %s.",
     2, "A bus time-out was detected on a component at %s."},
    {4, "An I/O channel check NMI was detected on a component at %s.",
     2, "An I/O channel check NMI was detected on a component at %s."},
    {4, "A software NMI was detected on a component at %s.",
     2, "A software NMI was detected on a component at %s."},
    {4, "A PCI parity error was detected on a component at %s.",
     2, "A PCI parity error was detected on a component at %s."},
    {4, "A PCI system error was detected on a component at %s.",
     2, "A PCI system error was detected on a component at %s."},
    {4, "An EISA fail-safe time-out was detected.",
     2, "An EISA fail-safe time-out was detected."},
    {4, "A bus correctable error was detected on a component at %s.",
     2, "A bus correctable error was detected on a component at %s."},
    {4, "A bus uncorrectable error was detected on a component at %s.",
     2, "a bus uncorrectable error was detected on a component at %s."},
    {4, "A fatal NMI was detected on a component at %s.",
     2, "A fatal NMI was detected on a component at %s."},
    {4, "A bus fatal error was detected on a component at %s.",
     2, "A bus fatal error was detect on a component at %s."},
};

// Buttons and latches are operator actions, not faults, so severity 2 applies in both directions.
// For offsets 0 to 2 the assertion is the press and the deassertion the release.
const CslfMessageEntry SpecificType14[5] = {
    {2, "The power button was pressed.",
     2, "The power button was released."},
    {2, "The sleep button was pressed.",
     2, "The sleep button was released."},
    {2, "The reset button was pressed.",
     2, "The reset button was released."},
    {2, "The %s is latched.",
     2, "The %s is unlatched."},
    {2, "The %s service was requested.",
     2, "The %s service has completed."},
};

// Sensor type 0x15 has several rows, told apart by reading type; this table belongs to 0x6F.
// Offset 0 is the good state, and its deassertion, offline, is a warning with severity 3. Offset 7
// has severity 5, because the device is not functional and is powered off.
const CslfMessageEntry SpecificType15[8] = {
    {2, "%s online.",
     3, "%s is offline."},
    {3, "A fabric mismatch detected on %s.",
     2, "%s is operating correctly."},
    {3, "A link tuning failure detected on %s.",
     2, "%s is operating correctly."},
    {4, "A failure is detected on %s.",
     2, "%s is operating correctly."},
    {3, "Console is not available for the %s.",
     2, "%s is operating correctly."},
    {4, "%s can not detect any hosts.",
     2, "%s is operating correctly."},
    {4, "Pimlo, on screen display is not functional for the %s.",
     2, "%s is operating correctly."},
    {5, "%s is not functional, and is powered off.",
     2, "%s is operating correctly."},
};

// Offsets 0 and 1 are warnings, and lost communication at offset 2 is critical with severity 4.
// Redundancy events of the same sensor type, reading type 0x0B, have a row of their own that leads
// to GenericTypeB.
const CslfMessageEntry SpecificType16[3] = {
    {3, "The %s is offline.",
     2, "The %s is online."},
    {3, "The %s is stuck in boot mode.",
     2, "The %s is booting."},
    {4, "Can not communicate with %s.",
     2, "Communications restored for %s."},
};

// A single entry, so only offset 0 is known. A higher offset fails the count check, and since
// g_GeneralTable has no row for reading type 0x6F, it is reported as an unknown event with normal
// severity.
const CslfMessageEntry SpecificType19[1] = {
    {4, "A soft power control failure was detected for %s.",
     2, "The soft power control was successfull for %s."},
};

// Offset 0 says connected, offset 1 says not connected, and each deassertion states the opposite.
// The missing cable has severity 4 only when offset 1 is asserted; as deassertion of offset 0 it
// has severity 2.
const CslfMessageEntry SpecificType1B[2] = {
    {2, "The %s cable is connected.",
     2, "The %s cable is not connected, or is improperly connected."},
    {4, "The %s cable is not connected, or is improperly connected.",
     2, "The %s cable is connected."},
};

// The offset gives the cause of a system start. A start cannot be taken back, so both directions
// have the same sentence and severity 2.
const CslfMessageEntry SpecificType1D[8] = {
    {2, "The system powered up.",
     2, "The system powered up."},
    {2, "The system hard reset.",
     2, "The system hard reset."},
    {2, "The system warm reset.",
     2, "The system warm reset."},
    {2, "User requested a PXE boot.",
     2, "User requested a PXE boot."},
    {2, "System booted automatically into diagnostics.",
     2, "System booted automatically into diagnostics."},
    {2, "The OS run-time software initiated a hard reset.",
     2, "The OS run-time software initiated a hard reset."},
    {2, "The OS run-time software initiated a warm reset.",
     2, "The OS run-time software initiated a warm reset."},
    {2, "System restarted.",
     2, "System restarted."},
};

// Reasons why no boot took place, offsets 0 to 4. All assertions have severity 4. The deassertion
// repeats the sentence, and its severity 2 is then the only difference in the result.
const CslfMessageEntry SpecificType1E[5] = {
    {4, "No bootable media found.",
     2, "No bootable media found."},
    {4, "Non-bootable diskette detected.",
     2, "Non-bootable diskette detected."},
    {4, "The PXE server not found.",
     2, "The PXE server not found."},
    {4, "Invalid boot sector found.",
     2, "Invalid boot sector found."},
    {4, "Time out occured while waiting for user to select a boot source.",
     2, "Time out occured while waiting for user to select a boot source."},
};

// Success is the asserted state here: a completed boot has severity 2, and the deassertion means
// that the boot from that source failed, severity 4. Code that takes deassertion for an all-clear
// would misread this table.
const CslfMessageEntry SpecificType1F[7] = {
    {2, "A: boot completed.",
     4, "Failed to boot from A."},
    {2, "C: boot completed.",
     4, "Failed to boot from C."},
    {2, "PXE boot completed.",
     4, "PXE boot failed."},
    {2, "Diagnostic boot completed.",
     4, "Diagnostic boot failed."},
    {2, "CD-ROM boot completed.",
     4, "Failed to boot from CD-ROM."},
    {2, "ROM boot completed.",
     4, "Failed to boot from ROM."},
    {2, "Boot completed.",
     4, "Failed to boot."},
};

// Used for sensor type 0x20 unless the upper nibble of ed1 is 0xA, in which case the lookup goes
// to SpecificTxt. Severity 4 marks critical stops, a shut-down by the event filter and a silent
// agent; graceful stops at offsets 2 and 3 have severity 2.
const CslfMessageEntry SpecificType20[6] = {
    {4, "A critical stop occured during OS load.",
     2, "A critical stop occured during OS load."},
    {4, "A runtime critical stop occured.",
     2, "A runtime critical stop has occured."},
    {2, "An OS graceful stop occured.",
     2, "An OS graceful stop occured."},
    {2, "An OS graceful shut-down occured.",
     2, "An OS graceful shut-down occured."},
    {4, "A soft shut-down initiated by platform event filter.",
     2, "A soft shut-down initiated by platform event filter."},
    {4, "Agent is not responding.",
     2, "Agent is not responding."},
};

// Indexed by ed3, not by the event offset, under internal reading type 0xF1. ed1 = 0xA1 with ed3 =
// 0x04 reads entry 4, severity 4; an ed3 of 5 or more is an unknown event. A hex escape takes in
// every hex digit that follows, so the literals break after \xAE; keep the break when the next
// words change.
const CslfMessageEntry SpecificTxt[5] = {
    {4, "A critical stop occured during OS load.",
     2, "A critical stop occured during OS load."},
    {4, "BIOS detected an error configuring the Intel\xAE"" Trusted Execution Technology (TXT).",
     2, "BIOS detected an error configuring the Intel\xAE"" Trusted Execution Technology (TXT)."},
    {2, "Processor detected an error while performing an Intel\xAE"" Trusted Execution Technology (TXT) operation.",
     2, "Processor detected an error while performing an Intel\xAE"" Trusted Execution Technology (TXT) operation."},
    {2, "BIOS Authenticated Code Module detected an Intel\xAE"" Trusted Execution Technology (TXT) error during POST.",
     2, "BIOS Authenticated Code Module detected an Intel\xAE"" Trusted Execution Technology (TXT) error during POST."},
    {4, "SINIT Authenticated Code Module detected an Intel\xAE"" Trusted Execution Technology (TXT) error at boot.",
     2, "SINIT Authenticated Code Module detected an Intel\xAE"" Trusted Execution Technology (TXT) error at boot."},
};

// Slot and connector states, offsets 0 to 9, with the slot name in the sentence. Only a fault
// (offset 0, severity 4) and a disabled slot (offset 8, severity 3) stand out; identify, install,
// removal and power states are normal operation with severity 2.
const CslfMessageEntry SpecificType21[10] = {
    {4, "The %s is in a fault state.",
     2, "The %s has recovered from a fault state."},
    {2, "The %s is in an identify status.",
     2, "The %s is no longer in an identify status."},
    {2, "The %s is installed or attached.",
     2, "The %s is removed or detached."},
    {2, "The %s is ready for installation.",
     2, "The %s is not ready for installation."},
    {2, "The %s is ready for removal.",
     2, "The %s is not ready for removal."},
    {2, "The %s is powered off.",
     2, "The %s is powered on."},
    {2, "Removal requested for %s.",
     2, "Removal request is completed for %s."},
    {2, "The %s interlock is active.",
     2, "The %s interlock is deactivated."},
    {3, "The %s is disabled.",
     2, "The %s is enabled."},
    {2, "The %s is a spare device.",
     2, "The %s is no longer a spare device."},
};

// Power states of the system as a whole, offsets 0 to 12. They are states rather than faults, so
// severity is 2 everywhere and a deassertion repeats the sentence. Offsets 5 and 6 share a text,
// but both entries are needed to keep the later offsets in place.
const CslfMessageEntry SpecificType22[13] = {
    {2, "The system is in the ON state.",
     2, "The system is in the ON state."},
    {2, "The system is sleeping with system hardware and processor context maintained.",
     2, "The system is sleeping with system hardware and processor context maintained."},
    {2, "The system is sleeping with lost processor context.",
     2, "The system is sleeping with lost processor context."},
    {2, "The system is sleeping with system hardware and processor context lost.",
     2, "The system is sleeping with system hardware and processor context lost."},
    {2, "The system is in a non-volatile sleep state.",
     2, "The system is in a non-volatile sleep state."},
    {2, "The system is in a soft-off state.",
     2, "The system is in a soft-off state."},
    {2, "The system is in a soft-off state.",
     2, "The system is in a soft-off state."},
    {2, "The system is in a mechanical off state.",
     2, "The system is in a mechanical off state."},
    {2, "The system is in a sleep state.",
     2, "The system is in a sleep state."},
    {2, "The system is in an undermined sleep state.",
     2, "The system is in an undermined sleep state."},
    {2, "The system was forced into a soft-off state.",
     2, "The system was forced into a soft-off state."},
    {2, "The system is in legacy ON state.",
     2, "The system is in legacy ON state."},
    {2, "The system is in legacy OFF state.",
     2, "The system is in legacy OFF state."},
};

// Records that the platform itself sent an alert, with the channel given by the offset: page, LAN,
// platform event trap or SNMP trap. Severity is 4 on assertion; the deassertion keeps the sentence
// and drops to 2.
const CslfMessageEntry SpecificType24[4] = {
    {4, "The platform generated a page alert.",
     2, "The platform generated a page alert."},
    {4, "The platform generated a LAN alert.",
     2, "The platform generated a LAN alert."},
    {4, "A platform event trap (PET) was generated.",
     2, "A platform event trap (PET) was generated."},
    {4, "The platform generated a SNMP trap.",
     2, "The platform generated a SNMP trap."},
};

// Presence of an entity. Offsets 0 and 1 are opposites, so the deassertion of one reads like the
// assertion of the other, but only an asserted absence has severity 4. Being disabled, offset 2,
// is not treated as a fault and has severity 2.
const CslfMessageEntry SpecificType25[3] = {
    {2, "The %s is present.",
     2, "The %s is absent."},
    {4, "The %s is absent.",
     2, "The %s is present."},
    {2, "The %s is disabled.",
     2, "The %s is enabled."},
};

// Offset 0 is the lost heartbeat, severity 4, and offset 1 the detected one, severity 2. The name
// opens the sentence, so an empty name leaves the text starting at "LAN".
const CslfMessageEntry SpecificType27[2] = {
    {4, "%s LAN heartbeat is lost.",
     2, "%s LAN heartbeat is detected."},
    {2, "%s LAN heartbeat is detected.",
     2, "%s LAN heartbeat is lost."},
};

// Offsets 0 to 3 concern access and availability and are warnings, severity 3. Offsets 4 and 5 are
// actual failures with severity 4. Every deassertion reports recovery with severity 2.
const CslfMessageEntry SpecificType28[6] = {
    {3, "The management subsystem sensor access is degraded or unavailable.",
     2, "The management subsystem sensor access is now available."},
    {3, "The management subsystem controller access is degraded or unavailable.",
     2, "The management subsystem controller access is now available."},
    {3, "The management subsystem controller is offline.",
     2, "The management subsystem controller is online."},
    {3, "The management subsystem controller is unavailable.",
     2, "The management subsystem controller is available."},
    {4, "The management subsystem sensor failure detected.",
     2, "The management subsystem sensor is available."},
    {4, "Failure detected on management subsystem device %s.",
     2, "The management subsystem device %s is available."},
};

// The grades follow urgency: a low battery is a warning (3), a failed one critical (4), and mere
// presence normal (2). Clearing either fault gives the same sentence, so it does not tell which of
// the two has ended.
const CslfMessageEntry SpecificType29[3] = {
    {3, "The %s battery is low.",
     2, "The %s battery is operating normally."},
    {4, "The %s battery has failed.",
     2, "The %s battery is operating normally."},
    {2, "The %s battery is present.",
     2, "The %s battery is absent."},
};

// Two opposite states with severity 2 in all four cases. Deasserting "active" therefore gives
// exactly the same text and severity as asserting "inactive".
const CslfMessageEntry SpecificType2A[2] = {
    {2, "%s session is active.",
     2, "%s session is inactive."},
    {2, "%s session is inactive.",
     2, "%s session is active."},
};

// Offsets 2 to 5 take a location from VersionChangeLocation. ed1 = 0xA3, ed2 = 0x02 and ed3 = 0x44
// give "A firmware or software incompatibility detected between system BIOS in slot 2 and Pelmo in
// slot 4.", severity 3. At offsets 6 and 7 the assertion is success, and the deassertion reports
// the failed change with severity 3.
const CslfMessageEntry SpecificType2B[8] = {
    {2, "Hardware version changed.",
     2, "Hardware version changed."},
    {2, "Firmware or software version changed.",
     2, "Firmware or software version changed."},
    {4, "A hardware incompatibility detected %s.",
     2, "A hardware incompatibility was corrected %s."},
    {3, "A firmware or software incompatibility detected %s.",
     2, "A firmware or software incompatibility was corrected %s."},
    {4, "The %s is an invalid or unsupported hardware version.",
     2, "The %s is a valid hardware version."},
    {4, "The %s is an invalid or unsupported firmware or software version.",
     2, "The %s is a valid firmware or software version."},
    {2, "Hardware was changed successfully.",
     3, "Hardware change was unsuccessful."},
    {2, "Software or firmware changed successfully.",
     3, "Software or firmware change was unsuccessful."},
};

// Offsets 0 to 7 follow the life of a replaceable unit from not installed through activation and
// deactivation to lost communication. For the two request states, offsets 2 and 5, a deassertion
// means that the request failed and has severity 3; elsewhere it has 2.
const CslfMessageEntry SpecificType2C[8] = {
    {3, "The %s was not installed.",
     2, "The %s is installed."},
    {2, "The %s is in standby.",
     2, "The %s is active."},
    {2, "Activation was requested for %s.",
     3, "The activation request for %s failed."},
    {2, "The activation for %s is in progress.",
     2, "The activation for %s is completed."},
    {2, "The %s is active.",
     2, "The %s is inactive."},
    {2, "The deactivation requested for %s.",
     3, "The deactivation request for %s failed."},
    {2, "The deactivation request is in progress for %s.",
     2, "The deactivation for %s is completed."},
    {4, "Lost communications with %s.",
     2, "Communications with %s regained."},
};

// Offset 0 says that performance is restored, and the other offsets give the reason for the loss.
// They are warnings except offsets 6 and 8, where the system halted or the power draw passed its
// threshold, severity 4. Each deassertion leads to the same "restored" sentence.
const CslfMessageEntry SpecificTypeC0[9] = {
    {2, "The system performance restored.",
     2, "The system performance restored."},
    {3, "The system performance degraded.",
     2, "The system performance restored."},
    {3, "The system performance degraded becuase of thermal protection.",
     2, "The system performance restored."},
    {3, "The system performance degraded because cooling capacity has changed.",
     2, "The system performance restored."},
    {3, "The system performance degraded because power capacity has changed.",
     2, "The system performance restored."},
    {3, "The system performance degraded because of user-defined power capacity has changed.",
     2, "The system performance restored."},
    {4, "The system halted becuase system power exceeds capacity.",
     2, "The system performance restored."},
    {3, "The system performance degraded because power exceeds capacity.",
     2, "The system performance restored."},
    {4, "The system performance degraded because power draw exceeds the power threshold.",
     2, "The system performance restored."},
};

// Offsets 1 and 2 name a device through LinkTuningLocation, each with its own byte layout: offset
// 1 prints bus, device and function, offset 2 an embedded device or a mezzanine card. ed1 = 0xA2,
// ed2 = 0x80 and ed3 = 0x85 give "Device option ROM on mezzanine card B2 failed to support Link
// Tuning or Trelkin."
const CslfMessageEntry SpecificTypeC1[4] = {
    {2, "Link Tuning or Trelkin updated successfully.",
     2, "Link Tuning or Trelkin updated successfully."},
    {4, "Failed to program virtual MAC address on a component at %s.",
     2, "Virtual MAC address for component at %s was successfully programed."},
    {4, "Device option ROM on %s failed to support Link Tuning or Trelkin.",
     2, "Link Tuning or Trelkin was successfully updated for %s."},
    {4, "Failed to get Link Tuning or Trelkin data from Pelmo.",
     2, "Link Tuning or Trelkin data successfully obtained."},
};

// Non-fatal bus errors, all of severity 3. Offset 2 concerns the link between processors and has
// no placeholder, which is why LocationText decodes no PCI address for it.
const CslfMessageEntry SpecificTypeC2[3] = {
    {3, "A PCIe error detected on a component at %s.",
     2, "PCIe is operating normally on a component at %s."},
    {3, "A non-fatal IO error detected on a component at %s.",
     2, "The component at %s recovered from a non-fatal IO error."},
    {3, "The QuickPath Interconnect (QPI) width degraded.",
     2, "The QuickPath Interconnect (QPI) width regained."},
};

// Three equal entries: offsets 0, 1 and 2 are all valid and mean the same to the reader. With
// fewer entries the higher offsets would turn into "unknown event" and lose severity 4.
const CslfMessageEntry SpecificTypeC3[3] = {
    {4, "A fatal IO error detected on a component at %s.",
     2, "The component at %s recovered from a fatal IO error."},
    {4, "A fatal IO error detected on a component at %s.",
     2, "The component at %s recovered from a fatal IO error."},
    {4, "A fatal IO error detected on a component at %s.",
     2, "The component at %s recovered from a fatal IO error."},
};

// Offset 0 is success and offset 1 failure. A failed upgrade has severity 4 when offset 1 is
// asserted, but 2 when it is expressed as the deassertion of offset 0.
const CslfMessageEntry SpecificTypeC4[2] = {
    {2, "%s upgrade was successful.",
     2, "%s upgrade failed."},
    {4, "%s upgrade failed.",
     2, "%s upgrade was successful."},
};

// The name is the member number from ed2 and ed3: 0x01 and 0x02 give "Lost communications with
// Chassis Group Member 258." Number 0 yields no location, so the name then depends on what else
// the rule allows. All three assertions are warnings.
const CslfMessageEntry SpecificTypeC6[3] = {
    {3, "Lost communications with Chassis Group Member %s.",
     2, "Communications restored with Chassis Group Member %s."},
    {3, "Member %s could not join the Chassis Group.",
     2, "Member %s has joined the Chassis Group."},
    {3, "An authentication error detected for Chassis Group Member %s.",
     2, "Member %s removed from the Chassis Group."},
};

// Both directions of a mismatch count here: asserting offset 1 and deasserting offset 0 give the
// same sentence, each with severity 4. This differs from most paired tables, where a deassertion
// drops to 2.
const CslfMessageEntry SpecificTypeC7[2] = {
    {2, "The correct memory riser is installed.",
     4, "A hardware mismatch detected for memory riser."},
    {4, "A hardware mismatch detected for memory riser.",
     2, "The memory riser mismatch was corrected."},
};

// Usage states idle, active and busy of reading type 0x02, for any sensor type, as no specific row
// has this reading type. Only the assertion of busy is a warning.
const CslfMessageEntry GenericType2[3] = {
    {2, "%s chnaged to an idle state.",
     2, "%s changed to an idle state."},
    {2, "%s changed to an active state.",
     2, "%s changed to an active state."},
    {3, "%s changed to a busy state.",
     2, "%s changed to a busy state."},
};

// Reading type 0x04: offset 0 is the healthy state, offset 1 the predicted failure. A prediction
// is a warning, not a failure, so its assertion has severity 3 and not the 4 used in the 0x03
// tables.
const CslfMessageEntry GenericType4[2] = {
    {2, "%s recovered from a predictive failure.",
     2, "Predictive failure detected, %s."},
    {3, "Predictive failure detected, %s.",
     2, "%s recovered from a predictive failure."},
};

// Reading type 0x05, the same pattern of good state at 0 and bad state at 1. With byte 12 = 0x05
// and offset 1 the message is "limit exceeded" with severity 3; byte 12 = 0x85 with the same
// offset clears it with severity 2.
const CslfMessageEntry GenericType5[2] = {
    {2, "%s limit is not exceeded.",
     2, "%s limit exceeded."},
    {3, "%s limit exceeded.",
     2, "%s limit is not exceeded."},
};

// Reading type 0x06 with met at offset 0 and lagging at offset 1. The name comes first in the
// sentence without an article, so it is printed as the sensor record and the name rule supply it.
const CslfMessageEntry GenericType6[2] = {
    {2, "%s performance is met.",
     2, "%s performance lags."},
    {3, "%s performance lags.",
     2, "%s performance is met."},
};

// Shows how the severity numbers are meant: 2 goes with normal, 3 with warning, 4 with critical, 5
// with non-recoverable, and 1 with monitoring and information. Offsets 4 to 6 describe arrival
// from another state and repeat 3, 4, 5. It serves the general row for reading type 0x07 and the
// specific row for sensor type 0x15.
const CslfMessageEntry GenericType7[9] = {
    {2, "%s changed to a normal state.",
     2, "%s changed to a normal state."},
    {3, "%s changed to a warning state from a normal state.",
     2, "%s changed to a warning state from a normal state."},
    {4, "%s changed to a critical state from either a normal or warning state.",
     2, "%s changed to a critical state from either a normal or warning state."},
    {5, "%s changed to a non-recoverable state from a less severe state.",
     2, "%s changed to a non-recoverable state from less severe state."},
    {3, "%s changed to a warning state from more severe state.",
     2, "%s changed to a warning state from more severe state."},
    {4, "%s changed to a critical state from a non-recoverable state.",
     2, "%s changed to a critical state from a non-recoverable state."},
    {5, "%s changed to a non-recoverable state.",
     2, "%s changed to a non-recoverable state."},
    {1, "%s is in monitoring mode.",
     1, "%s is in monitoring mode."},
    {1, "%s is in informational mode.",
     1, "%s is in informational mode."},
};

// Removal at offset 0, insertion at offset 1. Shared by the general row for reading type 0x08 and
// the row of sensor type 0x15; fans have their own wording in Discrete8Fan. Only an asserted
// removal has severity 4.
const CslfMessageEntry GenericType8[2] = {
    {4, "The %s is removed.",
     2, "The %s was inserted."},
    {2, "The %s was inserted.",
     2, "The %s is removed."},
};

// Reading type 0x09, disabled at offset 0 and enabled at offset 1. An asserted "disabled" has
// severity 4, while the same sentence from the deassertion of offset 1 has 2.
const CslfMessageEntry GenericType9[2] = {
    {4, "The %s is disabled.",
     2, "The %s is enabled."},
    {2, "The %s is enabled.",
     2, "The %s is disabled."},
};

// Nine availability states of reading type 0x0A. The general row and the row for sensor type 0x17
// share them but have different name rules, so equal events can show differently composed names.
// Powered off, offline and wrongly installed have severity 4 and degraded 3; every deassertion has
// 2.
const CslfMessageEntry GenericTypeA[9] = {
    {2, "The %s is in a running state.",
     2, "The %s is not in a running state."},
    {2, "The %s is in test.",
     2, "The %s is not in test."},
    {4, "The %s is powered off.",
     2, "The %s is not powered off."},
    {2, "The %s is online.",
     2, "The %s is offline."},
    {4, "The %s is offline.",
     2, "The %s is online."},
    {2, "The %s is off-duty.",
     2, "The %s is on-duty."},
    {3, "The %s is in a degraded state.",
     2, "The %s is in a full state."},
    {2, "The %s is in a power save state.",
     2, "The %s is in a power active state."},
    {4, "The %s is not installed correctly.",
     2, "The %s is installed correctly."},
};

// Redundancy states for sensor types without a redundancy table of their own, plus sensor type
// 0x16, whose specific row points here as well. Offset 1, redundancy lost, and offset 5,
// insufficient resources, have severity 4. A deassertion does not say that redundancy is back; it
// only lowers the severity to 2.
const CslfMessageEntry GenericTypeB[8] = {
    {2, "%s is redundant.",
     2, "%s is redundant."},
    {4, "%s redundancy is lost.",
     2, "%s redundancy is lost."},
    {3, "%s redundancy is degraded.",
     2, "%s redundancy is degraded."},
    {2, "%s is not redundant.",
     2, "%s is not redundant."},
    {2, "%s is not redundant.",
     2, "%s is not redundant."},
    {4, "%s is not redundant. Insufficient resources to maintain normal operations.",
     2, "%s is non-redundant. Insufficient resources to maintain normal operations."},
    {3, "%s redundancy is degraded.",
     2, "%s redundancy is degraded."},
    {3, "%s redundancy is degraded.",
     2, "%s redundancy is degraded."},
};

// The entries go from fully on at offset 0 to fully off at offset 3. All of them have severity 2,
// and a deassertion keeps the sentence.
const CslfMessageEntry GenericTypeC[4] = {
    {2, "The %s device is in a fully-on power state.",
     2, "The %s device is in a fully-on power state."},
    {2, "The %s device is in a save power state.",
     2, "The %s device is in a save power state."},
    {2, "The %s device is in a low power state.",
     2, "The %s device is in a low power state."},
    {2, "The %s device is in a fully-off power state.",
     2, "The %s device is in a fully-off power state."},
};

// Reading type 0x70 lies in the range that IPMI leaves to system makers, so these nine offsets
// have a meaning only together with sensor type 0x15. Offset 0 is absence with severity 2, whereas
// missing media at offset 8 has severity 4. At offsets 1 and 2 the deassertion, not ready, is the
// warning.
const CslfMessageEntry OemType70[9] = {
    {2, "Removable Flash Media %s is absent.",
     2, "Removable Flash Media %s is present."},
    {2, "Removable Flash Media %s is IPMI-fuction ready.",
     3, "Removable Flash Media %s is not IPMI-fuction ready."},
    {2, "Removable Flash Media %s is ready.",
     3, "Removable Flash Media %s is not ready."},
    {3, "Removable Flash Media %s is offline.",
     2, "Removable Flash Media %s is online."},
    {4, "Failure detected on Removable Flash Media %s.",
     2, "Removable Flash Media %s is operating normally."},
    {2, "Removable Flash Media %s was activated.",
     2, "Removable Flash Media %s was deactivated."},
    {2, "Removable Flash Media %s is booting.",
     2, "Removable Flash Media %s has finshed booting."},
    {3, "Removable Flash Media %s is write protected.",
     2, "Removable Flash Media %s is writable."},
    {4, "Media not present for Removable Flash Media %s.",
     2, "Media is present for Removable Flash Media %s."},
};

// Media redundancy for sensor type 0x15 with reading type 0x0B. Deasserting offset 1, redundancy
// lost, reports that the media is redundant; the other offsets repeat their sentence. The texts
// name the media as a group and use no sensor name.
const CslfMessageEntry SdRedundancy[8] = {
    {2, "Removable Flash Media is redundant.",
     2, "Removable Flash Media is redundant."},
    {4, "Removable Flash Media redundancy is lost.",
     2, "Removable Flash Media is redundant."},
    {3, "Removable Flash Media redundancy is degraded.",
     2, "Removable Flash Media redundancy is degraded."},
    {2, "Removable Flash Media is not redundant.",
     2, "Removable Flash Media is not redundant."},
    {2, "Removable Flash Media is not redundant.",
     2, "Removable Flash Media is not redundant."},
    {4, "Removable Flash Media is not redundant. Insufficient resources to maintain normal operations.",
     2, "Removable Flash Media is not redundant. Insufficient resources to maintain normal operations."},
    {3, "Removable Flash Media redundancy is degraded.",
     2, "Removable Flash Media redundancy is degraded."},
    {3, "Removable Flash Media redundancy is degraded.",
     2, "Removable Flash Media redundancy is degraded."},
};

// Sensor type 0xC5 with the maker-defined reading type 0x71. All four faults have severity 4.
// Offsets 0 and 1 clear with a sentence about the service, offsets 2 and 3 with one about the
// server.
const CslfMessageEntry OemType71[4] = {
    {4, "A network problem detected. Can not contact key management server.",
     2, "The key management service is operating correctly."},
    {4, "Key management server certificate problem detected.",
     2, "The key management service is operating correctly."},
    {4, "The key management server received a bad request.",
     2, "The key management server is operating correctly."},
    {4, "Key management server error detected.",
     2, "The key management server is operating correctly."},
};

// Offsets 4 to 7 have no event of their own. Their filler entries with severity 0 keep the timer
// interrupt at index 8, so removing them would give offset 8 no match and leave it as "unknown
// event" from the lookup.
const CslfMessageEntry SpecificType23[9] = {
    {4, "The watchdog timer expired.",
     2, "The watchdog timer expired."},
    {4, "The watchdog timer reset the system.",
     2, "The watchdog timer reset the system."},
    {4, "The watchdog timer powered off the system.",
     2, "The watchdog timer powered off the system."},
    {4, "The watchdog timer power cycled the system.",
     2, "The watchdog timer power cycled the system."},
    {0, "unknown event.",
     0, "unknown event."},
    {0, "unknown event.",
     0, "unknown event."},
    {0, "unknown event.",
     0, "unknown event."},
    {0, "unknown event.",
     0, "unknown event."},
    {4, "The watchdog timer interrupt was initiated.",
     2, "The watchdog timer interrupt was initiated."},
};

} // namespace

// The first number is the name rule handed to BuildSensorName; sensor type, reading type, entry
// count and message table close the row. Sensor and reading type must both match, and the first
// match wins. The count is the only bound on the index, so a count above the array size would read
// past the table. Reading types 0xF1, 0xF2, 0xF3 and 0xF6 are set by the lookup and never come
// from a record. The numbers in the trailing comments are row positions; keep them in step when
// inserting.
const CslfLookupRow g_SpecificTable[] = {
    {0x0F, 0, 0x01, 0x01, 12, ThresholdTemperature}, /* 0 */
    {0x0F, 0, 0x01, 0x03, 2, Discrete3Temperature}, /* 1 */
    {0x03, 0, 0x02, 0x01, 12, ThresholdVoltage}, /* 2 */
    {0x03, 0, 0x02, 0x03, 2, Discrete3Voltage}, /* 3 */
    {0x03, 0, 0x03, 0x01, 12, ThresholdCurrent}, /* 4 */
    {0x03, 0, 0x03, 0x03, 2, Discrete3Current}, /* 5 */
    {0x02, 0, 0x04, 0x01, 12, ThresholdFan}, /* 6 */
    {0x02, 0, 0x04, 0x03, 2, Discrete3Fan}, /* 7 */
    {0x02, 0, 0x04, 0x08, 2, Discrete8Fan}, /* 8 */
    {0x00, 0, 0x04, 0x0B, 8, FanRedundancy}, /* 9 */
    {0x00, 0, 0x05, 0xF1, 2, SpecialIntrusion}, /* 10 */
    {0x00, 0, 0x05, 0x6F, 7, SpecificIntrusion}, /* 11 */
    {0x14, 0, 0x07, 0x6F, 11, SpecificProcessor}, /* 12 */
    {0x04, 0, 0x07, 0x01, 12, CpuThresholdTemperature}, /* 13 */
    {0x04, 0, 0x07, 0x03, 2, CpuDiscrete3Temperature}, /* 14 */
    {0x12, 0, 0x07, 0x07, 9, Discrete7Processor}, /* 15 */
    {0x06, 0, 0x08, 0x6F, 8, SpecificPowerSupply}, /* 16 */
    {0x06, 0, 0x08, 0xF1, 8, PowerSupplyOffset1}, /* 17 */
    {0x10, 0, 0x08, 0xF6, 1, PowerSupplyOffset6}, /* 18 */
    {0x00, 0, 0x08, 0x0B, 8, PowerSupplyRedundancy}, /* 19 */
    {0x03, 0, 0x08, 0xF2, 7, SpecificVRM}, /* 20 */
    {0x10, 0, 0x0C, 0x6F, 11, SpecificMemory}, /* 21 */
    {0x10, 0, 0x0C, 0x07, 7, Decrete7Memory}, /* 22 */
    {0x10, 0, 0x0C, 0x0B, 8, MemoryRedundancy}, /* 23 */
    {0x10, 0, 0x0C, 0xF1, 8, MemorySpare}, /* 24 */
    {0x10, 0, 0x0C, 0xF2, 8, MemoryMirror}, /* 25 */
    {0x10, 0, 0x0C, 0xF3, 8, MemoryRAID}, /* 26 */
    {0x10, 0, 0x0C, 0x0A, 9, MemoryPower}, /* 27 */
    {0x0A, 0, 0x0D, 0x6F, 9, SpecificTypeD}, /* 28 */
    {0x00, 0, 0x0F, 0x6F, 3, SpecificTypeF}, /* 29 */
    {0x10, 0, 0x13, 0x6F, 11, SpecificType13}, /* 30 */
    {0x10, 0, 0x10, 0x6F, 7, SpecificType10}, /* 31 */
    {0x00, 0, 0x12, 0x6F, 6, SpecificType12}, /* 32 */
    {0x03, 0, 0x1B, 0x6F, 2, SpecificType1B}, /* 33 */
    {0x00, 0, 0x1D, 0x6F, 8, SpecificType1D}, /* 34 */
    {0x00, 0, 0x1E, 0x6F, 5, SpecificType1E}, /* 35 */
    {0x00, 0, 0x1F, 0x6F, 7, SpecificType1F}, /* 36 */
    {0x00, 0, 0x20, 0x6F, 6, SpecificType20}, /* 37 */
    {0x00, 0, 0x20, 0xF1, 5, SpecificTxt}, /* 38 */
    {0x00, 0, 0x23, 0x6F, 9, SpecificType23}, /* 39 */
    {0x03, 0, 0x25, 0x6F, 3, SpecificType25}, /* 40 */
    {0x03, 0, 0x27, 0x6F, 2, SpecificType27}, /* 41 */
    {0x03, 0, 0x29, 0x6F, 3, SpecificType29}, /* 42 */
    {0x10, 0, 0x2B, 0x6F, 8, SpecificType2B}, /* 43 */
    {0x00, 0, 0xC0, 0x6F, 9, SpecificTypeC0}, /* 44 */
    {0x13, 0, 0xC1, 0x6F, 4, SpecificTypeC1}, /* 45 */
    {0x10, 0, 0xC2, 0x6F, 3, SpecificTypeC2}, /* 46 */
    {0x10, 0, 0xC3, 0x6F, 3, SpecificTypeC3}, /* 47 */
    {0x02, 0, 0xC4, 0x6F, 2, SpecificTypeC4}, /* 48 */
    {0x10, 0, 0xC6, 0x6F, 3, SpecificTypeC6}, /* 49 */
    {0x00, 0, 0xC7, 0x6F, 2, SpecificTypeC7}, /* 50 */
    {0x02, 0, 0x15, 0x70, 9, OemType70}, /* 51 */
    {0x00, 0, 0x15, 0x0B, 8, SdRedundancy}, /* 52 */
    {0x03, 0, 0x15, 0x08, 2, GenericType8}, /* 53 */
    {0x03, 0, 0x15, 0x07, 9, GenericType7}, /* 54 */
    {0x03, 0, 0x15, 0x6F, 8, SpecificType15}, /* 55 */
    {0x04, 0, 0xC5, 0x71, 4, OemType71}, /* 56 */
    {0x01, 0, 0x17, 0x0A, 9, GenericTypeA}, /* 57 */
    {0x01, 0, 0x16, 0x0B, 8, GenericTypeB}, /* 58 */
    {0x03, 0, 0x16, 0x6F, 3, SpecificType16}, /* 59 */
    {0x00, 0, 0x06, 0x6F, 6, SpecificType6}, /* 60 */
    {0x03, 0, 0x09, 0x6F, 8, SpecificType9}, /* 61 */
    {0x00, 0, 0x14, 0x6F, 5, SpecificType14}, /* 62 */
    {0x03, 0, 0x19, 0x6F, 1, SpecificType19}, /* 63 */
    {0x03, 0, 0x21, 0x6F, 10, SpecificType21}, /* 64 */
    {0x03, 0, 0x22, 0x6F, 13, SpecificType22}, /* 65 */
    {0x00, 0, 0x24, 0x6F, 4, SpecificType24}, /* 66 */
    {0x00, 0, 0x28, 0x6F, 6, SpecificType28}, /* 67 */
    {0x03, 0, 0x2A, 0x6F, 2, SpecificType2A}, /* 68 */
    {0x03, 0, 0x2C, 0x6F, 8, SpecificType2C}, /* 69 */
};
// Taken from the array itself, 70 rows at present, so a new row is searched without further
// change.
const uint32_t g_SpecificTableSize = sizeof(g_SpecificTable) / sizeof(g_SpecificTable[0]);

// Searched only after the specific table gave no row, and by reading type and count alone. The
// sensor type column, 0x00 throughout, is not compared. There is no row for 0x03 or 0x6F: those
// offsets mean something only together with a sensor type, and without a specific row they end as
// "unknown event". An offset too high for a specific row can still match here.
const CslfLookupRow g_GeneralTable[] = {
    {0x0B, 0, 0x00, 0x01, 12, ThresholdFan}, /* 0 */
    {0x0B, 0, 0x00, 0x02, 3, GenericType2}, /* 1 */
    {0x0B, 0, 0x00, 0x04, 2, GenericType4}, /* 2 */
    {0x0B, 0, 0x00, 0x05, 2, GenericType5}, /* 3 */
    {0x0B, 0, 0x00, 0x06, 2, GenericType6}, /* 4 */
    {0x0B, 0, 0x00, 0x07, 9, GenericType7}, /* 5 */
    {0x0B, 0, 0x00, 0x08, 2, GenericType8}, /* 6 */
    {0x0B, 0, 0x00, 0x09, 2, GenericType9}, /* 7 */
    {0x0B, 0, 0x00, 0x0A, 9, GenericTypeA}, /* 8 */
    {0x01, 0, 0x00, 0x0B, 8, GenericTypeB}, /* 9 */
};
// Ten rows at present. It is computed here because the array bound is visible only where the array
// is defined with its initialiser.
const uint32_t g_GeneralTableSize = sizeof(g_GeneralTable) / sizeof(g_GeneralTable[0]);

// Lists the message tables by name with their entry counts, which makes tables reachable that are
// otherwise local to this file's unnamed namespace. LookupEventMessage does not use the list. The
// counts are written by hand, so a table that grows needs its new length here, in its array bound
// and in each row that points to it.
const CslfNamedTable g_CslfMessageTables[] = {
    {"ThresholdTemperature", ThresholdTemperature, 12},
    {"ThresholdVoltage", ThresholdVoltage, 12},
    {"ThresholdCurrent", ThresholdCurrent, 12},
    {"CpuThresholdTemperature", CpuThresholdTemperature, 12},
    {"ThresholdFan", ThresholdFan, 12},
    {"Discrete3Temperature", Discrete3Temperature, 2},
    {"Discrete3Voltage", Discrete3Voltage, 2},
    {"Discrete3Current", Discrete3Current, 2},
    {"CpuDiscrete3Temperature", CpuDiscrete3Temperature, 2},
    {"Discrete3Fan", Discrete3Fan, 2},
    {"Discrete8Fan", Discrete8Fan, 2},
    {"FanRedundancy", FanRedundancy, 8},
    {"SpecificIntrusion", SpecificIntrusion, 7},
    {"SpecialIntrusion", SpecialIntrusion, 2},
    {"SpecificType6", SpecificType6, 6},
    {"SpecificProcessor", SpecificProcessor, 11},
    {"Discrete7Processor", Discrete7Processor, 9},
    {"SpecificPowerSupply", SpecificPowerSupply, 8},
    {"PowerSupplyOffset1", PowerSupplyOffset1, 8},
    {"PowerSupplyOffset6", PowerSupplyOffset6, 1},
    {"SpecificVRM", SpecificVRM, 7},
    {"PowerSupplyRedundancy", PowerSupplyRedundancy, 8},
    {"SpecificType9", SpecificType9, 8},
    {"SpecificMemory", SpecificMemory, 11},
    {"Decrete7Memory", Decrete7Memory, 7},
    {"MemoryRedundancy", MemoryRedundancy, 8},
    {"MemorySpare", MemorySpare, 8},
    {"MemoryMirror", MemoryMirror, 8},
    {"MemoryRAID", MemoryRAID, 8},
    {"MemoryPower", MemoryPower, 9},
    {"SpecificTypeD", SpecificTypeD, 9},
    {"SpecificTypeF", SpecificTypeF, 3},
    {"SpecificType10", SpecificType10, 7},
    {"SpecificType12", SpecificType12, 6},
    {"SpecificType13", SpecificType13, 11},
    {"SpecificType14", SpecificType14, 5},
    {"SpecificType15", SpecificType15, 8},
    {"SpecificType16", SpecificType16, 3},
    {"SpecificType19", SpecificType19, 1},
    {"SpecificType1B", SpecificType1B, 2},
    {"SpecificType1D", SpecificType1D, 8},
    {"SpecificType1E", SpecificType1E, 5},
    {"SpecificType1F", SpecificType1F, 7},
    {"SpecificType20", SpecificType20, 6},
    {"SpecificTxt", SpecificTxt, 5},
    {"SpecificType21", SpecificType21, 10},
    {"SpecificType22", SpecificType22, 13},
    {"SpecificType24", SpecificType24, 4},
    {"SpecificType25", SpecificType25, 3},
    {"SpecificType27", SpecificType27, 2},
    {"SpecificType28", SpecificType28, 6},
    {"SpecificType29", SpecificType29, 3},
    {"SpecificType2A", SpecificType2A, 2},
    {"SpecificType2B", SpecificType2B, 8},
    {"SpecificType2C", SpecificType2C, 8},
    {"SpecificTypeC0", SpecificTypeC0, 9},
    {"SpecificTypeC1", SpecificTypeC1, 4},
    {"SpecificTypeC2", SpecificTypeC2, 3},
    {"SpecificTypeC3", SpecificTypeC3, 3},
    {"SpecificTypeC4", SpecificTypeC4, 2},
    {"SpecificTypeC6", SpecificTypeC6, 3},
    {"SpecificTypeC7", SpecificTypeC7, 2},
    {"GenericType2", GenericType2, 3},
    {"GenericType4", GenericType4, 2},
    {"GenericType5", GenericType5, 2},
    {"GenericType6", GenericType6, 2},
    {"GenericType7", GenericType7, 9},
    {"GenericType8", GenericType8, 2},
    {"GenericType9", GenericType9, 2},
    {"GenericTypeA", GenericTypeA, 9},
    {"GenericTypeB", GenericTypeB, 8},
    {"GenericTypeC", GenericTypeC, 4},
    {"OemType70", OemType70, 9},
    {"SdRedundancy", SdRedundancy, 8},
    {"OemType71", OemType71, 4},
    {"SpecificType23", SpecificType23, 9},
};
// Number of list elements, not of messages; a loop over the list must use this and take each
// table's own count for its entries.
const uint32_t g_CslfMessageTablesSize = sizeof(g_CslfMessageTables) / sizeof(g_CslfMessageTables[0]);
// clang-format on
