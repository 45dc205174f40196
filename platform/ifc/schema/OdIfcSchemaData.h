#ifndef OD_IFC_SCHEMA_DATA_H
#define OD_IFC_SCHEMA_DATA_H

// The generated schema tables (tools/ifcgen/ifcgen.py), one text per schema.
const char* odIfcSchemaText_IFC4X3();
const char* odIfcSchemaText_IFC4();
const char* odIfcSchemaText_IFC2X3();

#endif
