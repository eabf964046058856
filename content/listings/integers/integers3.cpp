// Converts a length from meters to centimeters.

#include<iostream.h>

void main()
{
	// float is used, to display all decimal places
	float meters, centimeters;

	cout << "Enter Meters" << endl;
	cin >> meters;
	centimeters = meters * 100;     // 1 meter is 100 centimeters
	cout << "The value in centimeters is: " << centimeters << " cms" << endl;
}
