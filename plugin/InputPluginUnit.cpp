/*
 * Gives the two reserved decoder entries bodies that do nothing.
 */
#include "plugin/InputPluginUnit.h"

void TInputDecoder::Reserved2(TInputDecoder*) {}

void TInputDecoder::Reserved3(TInputDecoder*, void*) {}
