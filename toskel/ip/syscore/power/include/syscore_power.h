/*
 * Power accessors: the server's power budget, cap and statistics
 * (OEM_ZORV_POWER) and its power supplies (OEM_ZORV_PowerSupply, units 1-8).
 *
 * Powers read as "%d AC W | %d Btu/hr", currents as "%01.02f Amps" (tenths
 * of an ampere), times as the UTC calendar text without a newline.  A text
 * that does not fit the caller's buffer with its terminator gives 10 and
 * writes nothing; a failed power operation gives 11.
 *
 *     char text[64];
 *     PowerConsumption(text, sizeof(text));   // "100 AC W | 341 Btu/hr"
 *     PowerSetCapWatts("300");                // 300 W
 */
#ifndef SYSCORE_POWER_H
#define SYSCORE_POWER_H

#include <cstdint>

#include "fwcore.h"

/* ---- unit handling ---- */
/* trunc(watts x 3.413 + 0.5) and trunc(btu / 3.413 + 0.5), in extended precision. */
int64_t Watt2Btu(float watts);
uint32_t Btu2Watt(float btu);
/* The BTU shown for the remaining power (at or below Watt2Btu) and the maximum draw (at or above). */
uint16_t PowerBtuLower(uint16_t watts);
uint16_t PowerBtuUpper(uint16_t watts);
/* Percent of the cap within min..max, rounded: trunc((cap - min) / (max - min) x 100 + 0.5); 0 when max equals min. */
int32_t PowerCapToPercent(uint16_t cap, uint16_t min, uint16_t max);
/* The cap of a percentage: trunc((max - min) x (percent / 100) + min), not cut to 16 bits. */
int64_t PowerPercentToCap(uint32_t percent, uint16_t min, uint16_t max);

/* "%01.02f Amps" of a current in tenths of an ampere (rounded to a float first). */
SyscoreStatus PowerCurrentText(char *buffer, uint16_t length, uint16_t tenths);

/* ---- OEM_ZORV_POWER ---- */
SyscoreStatus PowerStatus(char *buffer, uint16_t length);
SyscoreStatus PowerAvailable(char *buffer, uint16_t length);
SyscoreStatus PowerConsumption(char *buffer, uint16_t length);
SyscoreStatus PowerRemaining(char *buffer, uint16_t length);
SyscoreStatus PowerDrawMax(char *buffer, uint16_t length);
SyscoreStatus PowerConsumptionPeak(char *buffer, uint16_t length);
SyscoreStatus PowerConsumptionPeakTimestamp(char *buffer, uint16_t length);
SyscoreStatus PowerConsumptionClear(const char *value);
/* Caps: 1 (not supported) for an unknown cap (0xFFFF) in the BTU and percent getters. */
SyscoreStatus PowerGetCapWatts(char *buffer, uint16_t length);
SyscoreStatus PowerGetCapBtu(char *buffer, uint16_t length);
SyscoreStatus PowerGetCapPercent(char *buffer, uint16_t length);
/* Cap setters: the value must begin with a decimal number (its leading
 * number is taken); 2, nothing sent, when it does not or when the cap in
 * watts would be 0 or not fit 16 bits. */
SyscoreStatus PowerSetCapWatts(const char *value);
SyscoreStatus PowerSetCapBtu(const char *value);
SyscoreStatus PowerSetCapPercent(const char *value);
SyscoreStatus PowerGetCapEnabled(char *buffer, uint16_t length);
SyscoreStatus PowerSetCapEnable(const char *value);
SyscoreStatus PowerGetLastMinAvg(char *buffer, uint16_t length);
SyscoreStatus PowerGetLastHourAvg(char *buffer, uint16_t length);
SyscoreStatus PowerGetLastDayAvg(char *buffer, uint16_t length);
SyscoreStatus PowerGetLastWeekAvg(char *buffer, uint16_t length);
SyscoreStatus PowerGetLastHourMinPower(char *buffer, uint16_t length);
SyscoreStatus PowerGetLastHourMinTime(char *buffer, uint16_t length);
SyscoreStatus PowerGetLastHourMaxPower(char *buffer, uint16_t length);
SyscoreStatus PowerGetLastHourMaxTime(char *buffer, uint16_t length);
SyscoreStatus PowerGetLastDayMinPower(char *buffer, uint16_t length);
SyscoreStatus PowerGetLastDayMinTime(char *buffer, uint16_t length);
SyscoreStatus PowerGetLastDayMaxPower(char *buffer, uint16_t length);
SyscoreStatus PowerGetLastDayMaxTime(char *buffer, uint16_t length);
SyscoreStatus PowerGetLastWeekMinPower(char *buffer, uint16_t length);
SyscoreStatus PowerGetLastWeekMinTime(char *buffer, uint16_t length);
SyscoreStatus PowerGetLastWeekMaxPower(char *buffer, uint16_t length);
SyscoreStatus PowerGetLastWeekMaxTime(char *buffer, uint16_t length);
SyscoreStatus PowerGetInstHeadroom(char *buffer, uint16_t length);
SyscoreStatus PowerGetPeakHeadroom(char *buffer, uint16_t length);
SyscoreStatus PowerGetActualAmperage(char *buffer, uint16_t length);
SyscoreStatus PowerGetPeakAmperage(char *buffer, uint16_t length);
SyscoreStatus PowerGetPeakAmperageTimeStamp(char *buffer, uint16_t length);
SyscoreStatus PowerGetCumulativePower(char *buffer, uint16_t length);
SyscoreStatus PowerGetCumulativePowerTimeStamp(char *buffer, uint16_t length);
SyscoreStatus PowerSetCumulativePowerClear(const char *value);
SyscoreStatus PowerSetPeakPowerClear(const char *value);
/* Through the firmware's command service; without it the getter reads
 * "0 W AC" and the setter takes only a value whose leading digits are "0"
 * (nothing sent), refusing any other with 7. */
SyscoreStatus PowerGetPCIeAllocation(char *buffer, uint16_t length);
SyscoreStatus PowerSetPCIeAllocation(const char *value);

/* ---- OEM_ZORV_PowerSupply: unit 1-8 first; 2 for any other unit ---- */
/* Power-supply status texts, bit 0 first. */
extern const char *const g_PsSensorStatus[8];
SyscoreStatus PowerSupplyGetIndex(uint32_t unit, char *buffer, uint16_t length);
SyscoreStatus PowerSupplyGetMaxInPow(uint32_t unit, char *buffer, uint16_t length);
SyscoreStatus PowerSupplyGetMaxOpPow(uint32_t unit, char *buffer, uint16_t length);
SyscoreStatus PowerSupplyGetPowStatus(uint32_t unit, char *buffer, uint16_t length);
SyscoreStatus PowerSupplyGetFwVer(uint32_t unit, char *buffer, uint16_t length);
SyscoreStatus PowerSupplyGetCurrentDraw(uint32_t unit, char *buffer, uint16_t length);
SyscoreStatus PowerSupplyGetType(uint32_t unit, char *buffer, uint16_t length);

#endif /* SYSCORE_POWER_H */
