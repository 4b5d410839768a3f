#pragma once
// Heap allocations made by the whole program so far (operator new is replaced
// in allocations.cpp to count them).
long heapAllocations();
